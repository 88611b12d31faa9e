#pragma once
// Bakes a TrueType font held in memory into glyph records and a one-byte-per-
// texel coverage atlas. Pure: no OpenGL, so it can be tested and fuzzed alone.
// Nothing in the data is trusted: the file is checked (see TrueTypeCheck.h)
// before the rasteriser reads it.

#include "Glyph.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarn {

struct BakedFont {
    int atlasSize = 0;                // the atlas is atlasSize x atlasSize texels
    std::vector<std::uint8_t> atlas;  // coverage, rows from the top
    std::vector<Glyph> glyphs;        // glyph of code firstChar + i at index i
    unsigned baseline = 0;            // the tallest glyph bitmap
};

// Atlas side for a pixel size: 512 up to 60 pixels, 1024 above.
int AtlasSizeFor(int pixelSize);

// False, leaving out untouched, when the data is not a usable TrueType font,
// when pixelSize is negative, or when not even the first glyph fits in the
// atlas. Glyphs that do not fit keep all-zero records: they draw nothing and
// do not move the pen.
bool BakeFont(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount, BakedFont& out);

}  // namespace Tarn
