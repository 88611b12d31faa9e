// libFuzzer target: arbitrary bytes as a TrueType file, baked at a pixel size
// taken from the first byte. A refusal is fine; reading outside the buffer,
// crashing or recursing without end is not.

#include "FontBaker.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int pixelSize = data[0] % 80;
    // An exact-size copy, so a read one byte past the end is caught.
    const std::vector<std::uint8_t> font(data + 1, data + size);
    Tarn::BakedFont baked;
    if (Tarn::BakeFont(font.data(), font.size(), pixelSize, 32, 224, baked)) {
        if (baked.glyphs.size() != 224) __builtin_trap();
        for (const Tarn::Glyph& g : baked.glyphs)
            if (g.x < 0 || g.y < 0 || g.x + g.width > baked.atlasSize || g.y + g.height > baked.atlasSize)
                __builtin_trap();
    }
    return 0;
}
