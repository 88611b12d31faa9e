/*
 * Turns InputEvents into one-line text and back, as the kind's name followed by its fields
 * separated by whitespace. The kinds table gives each line kind its name, its event kind and its
 * ordered fields. Format finds the line through kindsByEvent and writes each field with FieldText.
 * Parse looks the first word up in kinds, reads each field through ReadField into a LineReader,
 * which keeps only the first problem, and Finish then rejects leftover words. Line kinds that have
 * no event kind are still read and range-checked, and then they produce no event.
 */
#include "InputEventText.h"

#include "GamepadControls.h"
#include "Gamepads.h"
#include "KeyCodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <vector>

namespace Tarn::InputEventText {

namespace {

// What a field of a line holds, and so how it is written and read.
enum class Field : std::uint8_t {
    X,               // the event's x, any int
    Y,               // the event's y
    Width,           // the event's width, 1 ... largestWindowSide
    Height,          // the event's height
    Character,       // a code point
    Key,             // an input code, or -1
    Modifiers,       // '-' or letters of modifierLetters
    Wheel,           // a name of wheelNames
    Delta,           // a float
    Button,          // a name of buttonNames
    Joystick,        // a slot number
    JoystickButton,  // a raw button number
    Axis,            // a name of axisNames
    Position,        // a float, -100 ... 100
    // Fields of the kinds only older recordings hold: checked, then dropped.
    Notches,      // an int
    Finger,       // 0 ... 1000
    Sensor,       // a name of sensorNames
    SensorValue,  // a float
};

// Pairs a field's role with the name that problem messages use, so a kind can label the same Field
// differently, such as "key code".
struct FieldName {
    const char* name;  // as problems name it
    Field field;
};

// One kind of line: its name, the event it reads as (none for a kind kept
// only so that older recordings read), and its fields in order.
struct Kind {
    // Copies the list into a fixed array of four; the largest lists in kinds have four fields, and
    // a longer list would not fit.
    constexpr Kind(std::string_view name, std::optional<InputEventKind> kind, std::initializer_list<FieldName> list)
        : name(name), kind(kind), count(list.size())
    {
        std::size_t i = 0;
        for (const FieldName& field : list) fields[i++] = field;
    }

    std::string_view name;
    std::optional<InputEventKind> kind;
    // Entries past count keep their defaults and are never read.
    std::array<FieldName, 4> fields{};
    std::size_t count;
};

using E = InputEventKind;
// Shared by every kind whose line ends in pointer coordinates.
constexpr FieldName x{"x", Field::X}, y{"y", Field::Y};

// Line names must be unique, and each event kind may appear only once, because Parse and
// KindsByEvent both keep the last match.
constexpr Kind kinds[] = {
    {"closed", E::Closed, {}},
    {"resized", E::Resized, {{"width", Field::Width}, {"height", Field::Height}}},
    {"focus-lost", E::FocusLost, {}},
    {"focus-gained", E::FocusGained, {}},
    {"text", E::Text, {{"character", Field::Character}}},
    {"key-pressed", E::KeyPressed, {{"key code", Field::Key}, {"modifiers", Field::Modifiers}}},
    {"key-released", E::KeyReleased, {{"key code", Field::Key}, {"modifiers", Field::Modifiers}}},
    {"wheel-moved", std::nullopt, {{"delta", Field::Notches}, x, y}},
    {"wheel-scrolled", E::WheelScrolled, {{"wheel", Field::Wheel}, {"delta", Field::Delta}, x, y}},
    {"mouse-pressed", E::MousePressed, {{"button", Field::Button}, x, y}},
    {"mouse-released", E::MouseReleased, {{"button", Field::Button}, x, y}},
    {"mouse-moved", E::MouseMoved, {x, y}},
    {"mouse-motion", E::MouseMotion, {x, y}},
    {"mouse-entered", E::MouseEntered, {}},
    {"mouse-left", E::MouseLeft, {}},
    {"joystick-pressed", E::JoystickPressed, {{"joystick", Field::Joystick}, {"button", Field::JoystickButton}}},
    {"joystick-released", E::JoystickReleased, {{"joystick", Field::Joystick}, {"button", Field::JoystickButton}}},
    {"joystick-moved",
     E::JoystickMoved,
     {{"joystick", Field::Joystick}, {"axis", Field::Axis}, {"position", Field::Position}}},
    {"joystick-connected", E::JoystickConnected, {{"joystick", Field::Joystick}}},
    {"joystick-disconnected", E::JoystickDisconnected, {{"joystick", Field::Joystick}}},
    {"touch-began", std::nullopt, {{"finger", Field::Finger}, x, y}},
    {"touch-moved", std::nullopt, {{"finger", Field::Finger}, x, y}},
    {"touch-ended", std::nullopt, {{"finger", Field::Finger}, x, y}},
    {"sensor-changed",
     std::nullopt,
     {{"sensor", Field::Sensor}, {"x", Field::SensorValue}, {"y", Field::SensorValue}, {"z", Field::SensorValue}}},
};

// The line kind of each event kind.
constexpr std::array<const Kind*, inputEventKindCount> KindsByEvent()
{
    // Kinds without an event kind leave no entry, so no event ever formats as an older-recording
    // line.
    std::array<const Kind*, inputEventKindCount> byEvent{};
    for (const Kind& kind : kinds)
        if (kind.kind) byEvent[static_cast<std::size_t>(*kind.kind)] = &kind;
    return byEvent;
}
constexpr std::array<const Kind*, inputEventKindCount> kindsByEvent = KindsByEvent();
// Guarantees that Format's lookup never dereferences a null pointer for a valid event kind.
static_assert(std::find(kindsByEvent.begin(), kindsByEvent.end(), nullptr) == kindsByEvent.end(),
              "every event kind has a line");

// In the order of the enumerations they name.
constexpr std::array<std::string_view, 5> buttonNames = {"left", "right", "middle", "x1", "x2"};
constexpr std::array<std::string_view, 2> wheelNames = {"vertical", "horizontal"};
constexpr std::array<std::string_view, Pads::rawAxisCount> axisNames = {"x", "y", "z", "r", "u", "v", "povx", "povy"};
constexpr std::array<std::string_view, 6> sensorNames = {"accelerometer", "gyroscope",         "magnetometer",
                                                         "gravity",       "user-acceleration", "orientation"};
// Modifier letters, in the order written: alt, control, shift, system.
constexpr std::string_view modifierLetters = "acsm";
// The largest Unicode code point; surrogate values below it are not excluded.
constexpr unsigned lastCodePoint = 0x10FFFF;
constexpr int largestWindowSide = 16384;

std::string FloatText(float value)
{
    // The shortest text that reads back as the same float.
    char text[32];
    // std::to_chars without a precision writes the shortest round-tripping text: 0.1f gives "0.1",
    // and 32 characters hold any float.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int index)
{
    // at throws std::out_of_range when the index has no name, for example an axis of 9.
    return names.at(static_cast<std::size_t>(index));
}

std::string Modifiers(const KeyModifiers& modifiers)
{
    std::string letters;
    // Same order as modifierLetters: control with shift gives "cs". No modifiers gives "-", so the
    // field is never an empty word that would go missing.
    const bool flags[] = {modifiers.alt, modifiers.control, modifiers.shift, modifiers.system};
    for (std::size_t i = 0; i < 4; ++i)
        if (flags[i]) letters += modifierLetters[i];
    return letters.empty() ? "-" : letters;
}

// The text of one field of the event (the dropped kinds are never written).
std::string FieldText(Field field, const InputEvent& event)
{
    switch (field) {
    case Field::X:
        return std::to_string(event.x);
    case Field::Y:
        return std::to_string(event.y);
    case Field::Width:
        return std::to_string(event.width);
    case Field::Height:
        return std::to_string(event.height);
    case Field::Character:
        // Written as unsigned decimal: 'A' gives "65".
        return std::to_string(static_cast<std::uint32_t>(event.character));
    case Field::Key:
        return std::to_string(event.key);
    case Field::Modifiers:
        return Modifiers(event.modifiers);
    case Field::Wheel:
        return std::string(NameOf(wheelNames, static_cast<int>(event.wheel)));
    case Field::Delta:
        return FloatText(event.delta);
    case Field::Button:
        return std::string(NameOf(buttonNames, static_cast<int>(event.button)));
    case Field::Joystick:
        return std::to_string(event.joystick);
    case Field::JoystickButton:
        return std::to_string(event.joystickButton);
    case Field::Axis:
        return std::string(NameOf(axisNames, event.axis));
    case Field::Position:
        return FloatText(event.position);
    default:
        // Unreachable through Format, because kindsByEvent holds only kinds with an event kind,
        // and only those kinds' fields are ever written.
        throw std::out_of_range("an event field of older recordings only");
    }
}

// Reads the fields of a line one by one, noting the first problem.
class LineReader {
public:
    // Splits on runs of spaces and tabs, so "key-pressed  65\t-" gives three words; a blank line
    // gives none.
    explicit LineReader(std::string_view line)
    {
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t start = line.find_first_not_of(" \t", at);
            if (start == std::string_view::npos) break;
            // find_first_of returns npos for the last word, and min clamps it to the line's end.
            const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
            words.push_back(line.substr(start, end - start));
            at = end;
        }
    }

    std::string_view Kind() const { return words.empty() ? std::string_view() : words[0]; }

    template <typename T>
    T Number(const char* what, T low, T high)
    {
        const std::string_view word = Next(what);
        T value{};
        // An empty word means Next already noted "missing"; 0 is returned without a second
        // problem.
        if (word.empty()) return value;
        const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // A word that is no number at all, or has more after one ("12x").
        if (error == std::errc::invalid_argument || (error == std::errc() && stop != word.data() + word.size())) {
            Fail(std::string(what) + " '" + std::string(word) + "' is not a number");
            return value;
        }
        // result_out_of_range leaves the value unset. For floats, "inf" and "nan" do parse, and
        // isfinite turns them away.
        bool fits = error == std::errc();
        if constexpr (std::is_floating_point_v<T>) fits = fits && std::isfinite(value);
        // The value is returned even when out of range, for example width "20000" against 16384;
        // the recorded problem makes Parse fail.
        if (!fits || value < low || value > high)
            Fail(std::string(what) + " '" + std::string(word) + "' is out of range");
        return value;
    }

    // The index of the word in names.
    template <std::size_t N>
    int Name(const char* what, const std::array<std::string_view, N>& names)
    {
        const std::string_view word = Next(what);
        if (word.empty()) return 0;
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == word) return static_cast<int>(i);
        Fail("unknown " + std::string(what) + " '" + std::string(word) + "'");
        return 0;
    }

    std::string_view Next(const char* what)
    {
        // next starts at 1 because word 0 is the kind's name.
        if (next < words.size()) return words[next++];
        Fail(std::string("missing ") + what);
        return {};
    }

    bool Finish(std::string& problem)
    {
        // Leftover words are reported only when no earlier problem exists, since Fail keeps the
        // first problem anyway.
        if (this->problem.empty() && next < words.size())
            Fail("unexpected '" + std::string(words[next]) + "' at the end");
        problem = this->problem;
        return problem.empty();
    }

    void Fail(const std::string& text)
    {
        if (problem.empty()) problem = text;
    }

private:
    std::vector<std::string_view> words;
    std::size_t next = 1;
    std::string problem;
};

KeyModifiers ReadModifiers(LineReader& reader, const char* what)
{
    KeyModifiers modifiers;
    const std::string_view letters = reader.Next(what);
    // "-" alone means no modifiers; a missing word comes back empty, loops over no letters, and
    // leaves Next's problem.
    if (letters == "-") return modifiers;
    bool* flags[] = {&modifiers.alt, &modifiers.control, &modifiers.shift, &modifiers.system};
    // Letters may repeat ("aa" just sets alt), while any other character, including '-' in "a-",
    // records a problem.
    for (char letter : letters) {
        const std::size_t index = modifierLetters.find(letter);
        if (index == std::string_view::npos)
            reader.Fail(std::string(what) + " '" + std::string(letters) + "' are not '-' or letters of " +
                        std::string(modifierLetters));
        else
            *flags[index] = true;
    }
    return modifiers;
}

// Reads one field into the event (the dropped kinds' fields are only checked).
void ReadField(LineReader& in, const FieldName& field, InputEvent& event)
{
    const char* what = field.name;
    switch (field.field) {
    case Field::X:
        event.x = in.Number<int>(what, INT_MIN, INT_MAX);
        break;
    case Field::Y:
        event.y = in.Number<int>(what, INT_MIN, INT_MAX);
        break;
    case Field::Width:
        event.width = in.Number<int>(what, 1, largestWindowSide);
        break;
    case Field::Height:
        event.height = in.Number<int>(what, 1, largestWindowSide);
        break;
    case Field::Character:
        event.character = in.Number<std::uint32_t>(what, 0, lastCodePoint);
        break;
    case Field::Key:
        // The range is checked first, and IsKey then turns away numbers inside the range that name
        // no key; only the first of the two problems is kept.
        event.key = in.Number<int>(what, KeyCodes::none, KeyCodes::pause);
        if (!KeyCodes::IsKey(event.key)) in.Fail(std::string(what) + " " + std::to_string(event.key) + " names no key");
        break;
    case Field::Modifiers:
        event.modifiers = ReadModifiers(in, what);
        break;
    case Field::Wheel:
        event.wheel = static_cast<MouseWheel>(in.Name(what, wheelNames));
        break;
    case Field::Delta:
        event.delta = in.Number<float>(what, -1e30f, 1e30f);
        break;
    case Field::Button:
        event.button = static_cast<MouseButton>(in.Name(what, buttonNames));
        break;
    case Field::Joystick:
        event.joystick = in.Number<int>(what, 0, Pads::Gamepads::slotCount - 1);
        break;
    case Field::JoystickButton:
        event.joystickButton = in.Number<int>(what, 0, Pads::rawButtonCount - 1);
        break;
    case Field::Axis:
        // Stored as the index into axisNames, the same index FieldText writes back.
        event.axis = in.Name(what, axisNames);
        break;
    case Field::Position:
        event.position = in.Number<float>(what, -100.0f, 100.0f);
        break;
    case Field::Notches:
        // The value is only checked and then discarded, as are the other dropped fields below.
        in.Number<int>(what, INT_MIN, INT_MAX);
        break;
    case Field::Finger:
        in.Number<int>(what, 0, 1000);
        break;
    case Field::Sensor:
        in.Name(what, sensorNames);
        break;
    case Field::SensorValue:
        in.Number<float>(what, -1e30f, 1e30f);
        break;
    }
}

}  // namespace

std::string Format(const InputEvent& event)
{
    // at throws std::out_of_range when the kind's value is past the table's end.
    const Kind& kind = *kindsByEvent.at(static_cast<std::size_t>(event.kind));
    std::string line(kind.name);
    // A right MousePressed at (10, 20) becomes "mouse-pressed right 10 20".
    for (std::size_t i = 0; i < kind.count; ++i) (line += ' ') += FieldText(kind.fields[i].field, event);
    return line;
}

bool Parse(std::string_view line, std::optional<InputEvent>& event, std::string& problem)
{
    LineReader in(line);
    const std::string_view name = in.Kind();
    const Kind* kind = nullptr;
    // A blank line leaves name empty, which matches no kind.
    for (const Kind& candidate : kinds)
        if (candidate.name == name) kind = &candidate;
    if (kind == nullptr) {
        problem = name.empty() ? "no event" : "unknown event '" + std::string(name) + "'";
        return false;
    }
    InputEvent read;
    // A dropped kind still needs some kind in read; the event is thrown away at the end.
    read.kind = kind->kind.value_or(InputEventKind::Closed);
    // Every field is read even after a problem, and only the first problem reaches Finish.
    for (std::size_t i = 0; i < kind->count; ++i) ReadField(in, kind->fields[i], read);
    // On failure problem holds the reason, and event is left as the caller passed it.
    if (!in.Finish(problem)) return false;
    // "touch-began 0 5 5" returns true with event empty, so callers must skip an empty event
    // rather than treat it as an error.
    event = kind->kind ? std::optional<InputEvent>(read) : std::nullopt;
    return true;
}

}  // namespace Tarn::InputEventText
