#pragma once
// The checks a TrueType file must pass before stb_truetype may read it:
// the rasteriser follows the file's own offsets and counts without knowing
// the file's size, so every table and every structure it will read while
// baking the given character codes must lie inside the buffer.

#include <cstddef>
#include <cstdint>

namespace Tarn {

// True when the first font of the file (a plain font or a collection) can be
// baked for the codes firstChar ... firstChar + charCount - 1 at pixelSize
// without reading outside data[0, size); fontOffset then tells where the
// font starts. Fonts with CFF outlines are refused: only glyf outlines are
// checked.
bool CheckTrueType(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount,
                   int& fontOffset);

}  // namespace Tarn
