#pragma once
// A walk over one text that tells where each glyph goes: line feeds start a
// new line, a tab moves the pen by four spaces, every other code by its
// glyph's advance and the kerning between it and the next one. The same walk
// measures text. It counts in 64 bits: at the largest font sizes a few
// thousand line feeds or tabs pass the int range.

#include <cstdint>
#include <string_view>

namespace Tarn {

class GlyphTable;

class TextCursor {
public:
    // The text must outlive the cursor.
    TextCursor(std::wstring_view text, const GlyphTable& font);

    // Steps over the next character; false once the text is finished (also
    // for an empty text, which is one empty line).
    bool Next();

    // Where the next glyph goes: pen x in its line, and its baseline's y,
    // both relative to the text's top-left corner.
    std::int64_t GetGlyphX() const { return glyphX; }
    std::int64_t GetGlyphY() const { return glyphY; }
    // Widest finished line, and the top of the current line; past the int
    // range they stop at its end.
    int GetMaxWidth() const;
    int GetLineY() const;

private:
    void EndLine();

    std::wstring_view text;
    const GlyphTable* font;
    std::size_t index = 0;
    std::int64_t penX = 0;
    std::int64_t maxWidth = 0;
    std::int64_t lineY = 0;
    std::int64_t glyphX = 0;
    std::int64_t glyphY = 0;
};

}  // namespace Tarn
