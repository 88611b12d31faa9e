/*
 * Parses one line of the mapping text into a Mapping. ParseMapping trims the line, reads the GUID
 * and the name, then walks the remaining comma-separated fields. Each key is resolved by
 * ReadTarget to a standard control, and each value by ReadSource to a device source. Any malformed
 * part rejects the whole line. Mapping's accessors read vendor and product ids, or the start of a
 * name, out of the GUID bytes.
 */
#include "GamepadMapping.h"

#include "GamepadControls.h"

#include <algorithm>

namespace Tarn::Pads {

namespace {

// Reads one field at a time up to the next comma.
class Fields {
public:
    explicit Fields(std::string_view text) : rest(text) {}

    // Returns true once per field, including an empty last one: "a,b," yields "a", "b", "" and
    // then false. done is needed because rest still holds the last field after it is returned.
    bool Next(std::string_view& field)
    {
        if (done) return false;
        const std::size_t comma = rest.find(',');
        field = rest.substr(0, comma);
        if (comma == std::string_view::npos)
            done = true;
        else
            rest.remove_prefix(comma + 1);
        return true;
    }

private:
    std::string_view rest;
    bool done = false;
};

std::string_view Trimmed(std::string_view text)
{
    // '\r' is included because ForEachMapping splits lines on '\n' only, so CRLF text leaves a
    // '\r' at each line's end.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadGuid(std::string_view text, std::array<std::uint8_t, 16>& guid)
{
    // Exactly 32 characters; byte i comes from digits 2i (high) and 2i+1 (low), e.g. "1f" gives
    // 1*16+15 = 31.
    if (text.size() != guid.size() * 2) return false;
    for (std::size_t i = 0; i < guid.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        guid[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// A number of 1 to 3 decimal digits at the start of text, at most 255; the
// digits are taken off text.
std::optional<std::uint8_t> ReadSmallNumber(std::string_view& text)
{
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // A fourth digit fails even with leading zeros: "0001" is rejected. "256" reads all three
        // digits and then fails the range check. text is advanced only on success.
        if (digits == 3) return std::nullopt;
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || value > 255) return std::nullopt;
    text.remove_prefix(digits);
    return static_cast<std::uint8_t>(value);
}

// "a1" gives from -1 to 1, "+a2" gives 0 to 1, "-a3" gives 0 to -1, and "+a2~" swaps to 1 to 0.
// "h0.4" gives hat 0 with mask 4, while masks 0 and 16 are rejected.
std::optional<Source> ReadSource(std::string_view text)
{
    Source source;
    char half = 0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        half = text.front();
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    const char kind = text.front();
    text.remove_prefix(1);
    const std::optional<std::uint8_t> index = ReadSmallNumber(text);
    if (!index) return std::nullopt;
    source.index = *index;
    switch (kind) {
    case 'b':
        source.kind = Source::Kind::Button;
        break;
    case 'h': {
        source.kind = Source::Kind::Hat;
        if (text.empty() || text.front() != '.') return std::nullopt;
        text.remove_prefix(1);
        const std::optional<std::uint8_t> mask = ReadSmallNumber(text);
        if (!mask || *mask < 1 || *mask > 15) return std::nullopt;
        source.hatMask = *mask;
        break;
    }
    case 'a':
        source.kind = Source::Kind::Axis;
        source.from = half == 0 ? -1 : 0;
        source.to = half == '-' ? -1 : 1;
        if (!text.empty() && text.front() == '~') {
            std::swap(source.from, source.to);
            text.remove_prefix(1);
        }
        break;
    default:
        return std::nullopt;
    }
    // Halves belong to axes only, and nothing may follow the source.
    if ((half != 0 && source.kind != Source::Kind::Axis) || !text.empty()) return std::nullopt;
    return source;
}

const ControlName* FindControl(std::string_view name)
{
    // The comparison is exact and case-sensitive over the 21 mapping names.
    for (const ControlName& control : mappingNames)
        if (control.name == name) return &control;
    return nullptr;
}

// What a field's key names: a standard control (filled into target, halved
// by a leading + or -), something the engine has no control for (skipped,
// so newer fields do not spoil a line), or a halved button, an error.
enum class KeyKind { Control, Other, Bad };
// "leftx" gives from -1 to 1, "lefttrigger" and "+leftx" give 0 to 1, and "-leftx" gives 0 to -1.
// "+a" is Bad, but "+misc1" is Other because an unknown name is tested before the half.
KeyKind ReadTarget(std::string_view key, Target& target)
{
    char half = 0;
    if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
        half = key.front();
        key.remove_prefix(1);
    }
    const ControlName* control = FindControl(key);
    if (control == nullptr) return KeyKind::Other;
    if (half != 0 && !control->isAxis) return KeyKind::Bad;
    target.isAxis = control->isAxis;
    target.control = control->index;
    if (control->isAxis) {
        const bool fromRest = half != 0 || IsTrigger(static_cast<Axis>(control->index));
        target.from = fromRest ? 0 : -1;
        target.to = half == '-' ? -1 : 1;
    }
    return KeyKind::Control;
}

}  // namespace

bool Mapping::HasIds() const
{
    // The ids layout keeps every other 16-bit word zero.
    return guid[2] == 0 && guid[3] == 0 && guid[6] == 0 && guid[7] == 0 && guid[10] == 0 && guid[11] == 0;
}

// Little-endian: byte 4 is the low byte, so bytes 0x34 then 0x12 give 0x1234.
std::uint16_t Mapping::Vendor() const { return HasIds() ? static_cast<std::uint16_t>(guid[4] | guid[5] << 8) : 0; }

std::uint16_t Mapping::Product() const { return HasIds() ? static_cast<std::uint16_t>(guid[8] | guid[9] << 8) : 0; }

std::string_view Mapping::GuidName() const
{
    // The view points into guid, so it is valid only while this Mapping lives. It stops at the
    // first zero byte, at most 12 bytes.
    if (HasIds()) return {};
    // Bytes 4 ... 15: the name's first twelve bytes, zero-padded.
    const char* name = reinterpret_cast<const char*>(guid.data() + 4);
    return {name, static_cast<std::size_t>(std::find(name, name + 12, '\0') - name)};
}

std::optional<Mapping> ParseMapping(std::string_view line)
{
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') return std::nullopt;

    Mapping mapping;
    Fields fields(line);
    std::string_view guid;
    std::string_view name;
    // Only the GUID is trimmed; the name is kept as written and may be empty.
    if (!fields.Next(guid) || !ReadGuid(Trimmed(guid), mapping.guid) || !fields.Next(name)) return std::nullopt;
    mapping.name = name;
    // One allocation for the bindings: at most one a field.
    mapping.bindings.reserve(std::min<std::size_t>(std::count(line.begin(), line.end(), ':'), maxBindings));

    std::string_view field;
    while (fields.Next(field)) {
        field = Trimmed(field);
        // An empty field, such as the one left by the trailing comma, is skipped.
        if (field.empty()) continue;
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view key = field.substr(0, colon);
        const std::string_view value = field.substr(colon + 1);
        // Checked wherever the field sits, so a line for another platform is rejected even after
        // its bindings are read. The value must be exactly "Linux".
        if (key == "platform") {
            if (value != "Linux") return std::nullopt;
            continue;
        }
        Target target;
        const KeyKind kind = ReadTarget(key, target);
        if (kind == KeyKind::Bad) return std::nullopt;
        // Unknown keys are skipped before their value is read, so any value there is accepted.
        if (kind == KeyKind::Other) continue;
        const std::optional<Source> source = ReadSource(value);
        // The 65th binding fails the line. A key given twice yields two bindings.
        if (!source || mapping.bindings.size() == maxBindings) return std::nullopt;
        mapping.bindings.push_back({*source, target});
    }
    return mapping;
}

}  // namespace Tarn::Pads
