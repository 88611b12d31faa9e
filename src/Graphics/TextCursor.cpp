#include "TextCursor.h"

#include "Font.h"
#include "Saturate.h"

#include <algorithm>
#include <cwchar>

namespace Tarn {

TextCursor::TextCursor(std::wstring_view text, const Font& font) : text(text), font(&font), glyphY(font.GetBaseline())
{
}

int TextCursor::GetMaxWidth() const { return ClampToInt(maxWidth); }

int TextCursor::GetLineY() const { return ClampToInt(lineY); }

bool TextCursor::Next()
{
    const wchar_t c = index < text.size() ? text[index] : L'\0';
    if (c == L'\n') {
        EndLine();
    } else if (c == L'\t') {
        penX += std::int64_t{4} * font->GetGlyph(' ').advance;
    } else {
        penX += font->GetGlyph(static_cast<unsigned>(c)).advance;
    }
    glyphX = penX;
    glyphY = lineY + font->GetBaseline();
    ++index;
    if (index < text.size()) return true;
    EndLine();
    return false;
}

void TextCursor::EndLine()
{
    maxWidth = std::max(maxWidth, penX);
    penX = 0;
    lineY += font->GetLineHeight();
}

void WidenText(std::string_view bytes, std::wstring& out)
{
    out.clear();
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != '\0') {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, bytes.data() + at, bytes.size() - at, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            // Not valid in this locale: one code per byte, as the default locale reads them.
            out.clear();
            for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i)
                out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
            return;
        }
        out.push_back(c);
        at += used;
    }
}

std::wstring WidenText(std::string_view bytes)
{
    std::wstring out;
    WidenText(bytes, out);
    return out;
}

}  // namespace Tarn
