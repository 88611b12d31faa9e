#pragma once
// Where one character's bitmap lies in a font atlas and how it sits on the line.

namespace Tarn {

struct Glyph {
    int x = 0;  // top-left texel of the bitmap in the atlas
    int y = 0;
    int width = 0;  // bitmap size in pixels
    int height = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // texture coordinates of the bitmap's edges
    int offsetX = 0;                       // bitmap's top-left corner relative to the pen on the baseline
    int offsetY = 0;                       // (negative above the baseline)
    int advance = 0;                       // pen movement after the character
    int page = 0;                          // the font texture holding the bitmap: 0 is the font's own
};

}  // namespace Tarn
