/*
 * Next moves the pen over one character and records where the following glyph goes. EndLine, run
 * on a line feed and once after the last character, folds the line into the widest width and moves
 * down one line height.
 */
#include "TextCursor.h"

#include "GlyphTable.h"
#include "Saturate.h"

#include <algorithm>

namespace Tarn {

TextCursor::TextCursor(std::wstring_view text, const GlyphTable& font)
    : text(text), font(&font), glyphY(font.GetBaseline())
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
        penX += std::int64_t{4} * font->Advance(U' ');
    } else {
        penX += font->Advance(static_cast<char32_t>(c));
        if (index + 1 < text.size())
            penX += font->Kerning(static_cast<char32_t>(c), static_cast<char32_t>(text[index + 1]));
    }
    glyphX = penX;
    glyphY = lineY + font->GetBaseline();
    ++index;
    if (index < text.size()) return true;
    // Closing the final line here is what lets GetMaxWidth count it.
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
