#include "WideText.h"

namespace Tarn {

namespace {

// Decodes the UTF-8 in bytes into out; false at the first byte that is not
// valid UTF-8 (out then holds part of the text).
bool DecodeUtf8(std::string_view bytes, std::wstring& out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // The sequence's length, its lead bits, and the range its second
        // byte must lie in (which rules out overlong forms, surrogates and
        // codes past U+10FFFF).
        std::size_t length = 0;
        char32_t code = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = byte(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
            code = code << 6 | (next & 0x3F);
        }
        out.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return true;
}

}  // namespace

void WidenText(std::string_view bytes, std::wstring& out)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    out.clear();
    if (DecodeUtf8(bytes, out)) return;
    out.clear();
    for (const char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
}

std::wstring WidenText(std::string_view bytes)
{
    std::wstring out;
    WidenText(bytes, out);
    return out;
}

}  // namespace Tarn
