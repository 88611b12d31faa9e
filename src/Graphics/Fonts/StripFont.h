#pragma once
// Bitmap fonts cut from a strip picture, the common layout of pixel-art
// fonts: glyphs side by side, each as tall as the picture, separated by
// columns of the colour of the top-left pixel. Pure: no OpenGL, so damaged
// pictures can be tested and fuzzed without a window.

#include "Glyph.h"

#include <cstdint>
#include <vector>

namespace Tarn {

struct StripFont {
    int atlasSize = 0;                // the atlas is atlasSize x atlasSize texels
    std::vector<std::uint8_t> atlas;  // RGBA, rows from the top, transparent between glyphs
    std::vector<Glyph> glyphs;        // the strip's first glyphs from left to right
    int height = 0;                   // the strip's height: every glyph's, and the line height
    int stripGlyphs = 0;              // how many glyphs the whole strip has
};

// Cuts the glyphs out of an RGBA picture, rows from the top. A column is a
// separator when every one of its pixels has the top-left pixel's colour
// (all four channels); each run of other columns is one glyph, kept with its
// colours. The first maxGlyphs glyphs are packed into a square atlas: the
// smallest power of two from 64 texels on that holds them, at most
// largestSide, with a transparent texel around each glyph, so smooth
// sampling never reaches a separator. Each glyph's pen advance is its width;
// its bitmap hangs from the top of the line (offsetY = -height: the baseline
// lies at the bottom of the strip).
//
// False, with failure naming why, when the picture is empty, has no glyph at
// all (or maxGlyphs is not positive), or the glyphs do not fit in the
// largest atlas; out is then left as it was.
bool CutStripFont(const std::uint8_t* rgba, int width, int height, int maxGlyphs, int largestSide, StripFont& out,
                  const char*& failure);

}  // namespace Tarn
