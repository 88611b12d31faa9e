#pragma once
// A walk over one text that tells where each glyph goes: line feeds start a
// new line, a tab moves the pen by four spaces, every other code by its
// glyph's advance. The same walk measures text.

#include <string_view>

namespace Tarn {

class Font;

class TextCursor {
public:
    // The text must outlive the cursor.
    TextCursor(std::wstring_view text, const Font& font);

    // Steps over the next character; false once the text is finished (also
    // for an empty text, which is one empty line).
    bool Next();

    // Where the next glyph goes: pen x in its line, and its baseline's y,
    // both relative to the text's top-left corner.
    int GetGlyphX() const { return glyphX; }
    int GetGlyphY() const { return glyphY; }
    // Widest finished line, and the top of the current line.
    int GetMaxWidth() const { return maxWidth; }
    int GetLineY() const { return lineY; }

private:
    void EndLine();

    std::wstring_view text;
    const Font* font;
    std::size_t index = 0;
    int penX = 0;
    int maxWidth = 0;
    int lineY = 0;
    int glyphX = 0;
    int glyphY = 0;
};

}  // namespace Tarn
