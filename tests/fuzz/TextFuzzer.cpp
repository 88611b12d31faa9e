// libFuzzer target: arbitrary bytes as a text through the engine's text path
// without OpenGL: the conversion (UTF-8 when valid, else a code per byte),
// then layout in the built-in face at 20 pixels (characters past Latin-1
// measured through its checked tables; kerning on or off) and wrapping to a
// box. The first three bytes choose the box width and the kerning.
// Invariants: the conversion reads back to the bytes; wrapped lines cover
// the text in order, each as wide as the layout measures it alone.

#include "DefaultFontData.h"
#include "FontBaker.h"
#include "GlyphTable.h"
#include "TextCursor.h"
#include "TextWrap.h"
#include "WideText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct BuiltInFace {
    BuiltInFace()
    {
        Tarn::BakedFont baked;
        if (!Tarn::BakeFont(Tarn::defaultFontData, Tarn::defaultFontSize, 20, 32, 224, baked)) __builtin_trap();
        if (!face.Open(Tarn::defaultFontData, Tarn::defaultFontSize, 20)) __builtin_trap();
        table.SetLatin(baked.glyphs);
        table.SetFace(&face);
        table.SetLineMetrics(20, baked.baseline);
    }
    Tarn::FontFace face;
    Tarn::GlyphTable table;
};

std::string Utf8(std::wstring_view text)
{
    std::string out;
    for (const wchar_t w : text) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

int Measure(std::wstring_view line, const Tarn::GlyphTable& table)
{
    Tarn::TextCursor cursor(line, table);
    while (cursor.Next()) {}
    return cursor.GetMaxWidth();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static BuiltInFace font;
    if (size < 3) return 0;
    const int width = (data[0] | data[1] << 8) - 1000;
    font.table.SetKerning((data[2] & 1) != 0);
    const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string_view shown = std::string_view(bytes).substr(0, bytes.find('\0'));

    const std::wstring text = Tarn::WidenText(bytes);
    // Either UTF-8 read back to the same bytes, or one code per byte.
    bool perByte = text.size() == shown.size();
    for (std::size_t i = 0; perByte && i < text.size(); ++i)
        perByte = static_cast<std::uint32_t>(text[i]) == static_cast<unsigned char>(shown[i]);
    if (!perByte && Utf8(text) != shown) __builtin_trap();
    for (const wchar_t c : text)
        if (static_cast<std::uint32_t>(c) > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) __builtin_trap();

    Tarn::TextCursor cursor(text, font.table);
    std::size_t steps = 1;
    while (cursor.Next()) ++steps;
    if (steps != std::max<std::size_t>(text.size(), 1) || cursor.GetMaxWidth() < 0 || cursor.GetLineY() < 20)
        __builtin_trap();

    const auto advance = [](wchar_t c) { return font.table.Advance(static_cast<char32_t>(c)); };
    const auto kerning = [](wchar_t a, wchar_t b) {
        return font.table.Kerning(static_cast<char32_t>(a), static_cast<char32_t>(b));
    };
    std::vector<Tarn::TextLine> lines;
    Tarn::WrapText(text, width, advance, lines, kerning);
    std::size_t end = 0;
    for (const Tarn::TextLine& line : lines) {
        if (line.begin < end || line.end < line.begin || line.end > text.size()) __builtin_trap();
        const std::wstring_view part = std::wstring_view(text).substr(line.begin, line.end - line.begin);
        if (part.find(L'\n') != std::wstring_view::npos) __builtin_trap();
        if (line.width != Measure(part, font.table)) __builtin_trap();
        end = line.end;
    }
    return 0;
}
