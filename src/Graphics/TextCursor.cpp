#include "TextCursor.h"

#include "Font.h"
#include "Saturate.h"

#include <algorithm>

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

}  // namespace Tarn
