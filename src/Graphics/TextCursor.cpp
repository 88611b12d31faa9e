#include "TextCursor.h"

#include "Font.h"

#include <algorithm>

namespace Tarn {

TextCursor::TextCursor(std::wstring_view text, const Font& font)
    : text(text), font(&font), glyphY(static_cast<int>(font.GetBaseline()))
{
}

bool TextCursor::Next()
{
    const wchar_t c = index < text.size() ? text[index] : L'\0';
    if (c == L'\n') {
        EndLine();
    } else if (c == L'\t') {
        penX += 4 * font->GetGlyph(' ').advance;
    } else {
        penX += font->GetGlyph(static_cast<unsigned>(c)).advance;
    }
    glyphX = penX;
    glyphY = lineY + static_cast<int>(font->GetBaseline());
    ++index;
    if (index < text.size()) return true;
    EndLine();
    return false;
}

void TextCursor::EndLine()
{
    maxWidth = std::max(maxWidth, penX);
    penX = 0;
    lineY += static_cast<int>(font->GetLineHeight());
}

}  // namespace Tarn
