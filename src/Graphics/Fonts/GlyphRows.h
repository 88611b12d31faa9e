#pragma once
// Places glyph bitmaps in a square texture in rows from the top-left, one
// texel apart: a bitmap that does not fit beside the last one starts a new
// row below the tallest bitmap of the row. This is how the font baker packs
// a font's first glyphs, and how later glyphs join them.

#include <optional>

namespace Tarn {

class GlyphRows {
public:
    // Rows begin at firstRow in a side x side texture.
    GlyphRows(int side, int firstRow);

    struct Position {
        int x;
        int y;
    };

    // Where a width x height bitmap goes, leaving a free texel on each side;
    // none (and nothing changes) when it does not fit below the last row or
    // a side is negative. An empty bitmap takes one column.
    std::optional<Position> Place(int width, int height);

    // The first row below everything placed and its gap.
    int GetBottom() const { return bottom; }

private:
    int side;
    int x = 1;
    int y;
    int bottom;
};

}  // namespace Tarn
