/*
 * Bakes the codes firstChar onward of a checked TrueType file into one square coverage atlas with
 * stb_truetype's own packer. The packer's records are then turned into Glyph records with texel
 * positions, texture coordinates from 0 to 1, and pen offsets. The rasteriser is compiled into
 * this file with its functions static.
 */
#include "Graphics/FontBaker.h"

#include "Graphics/TrueTypeCheck.h"

#include <algorithm>

// The rasteriser is compiled here, private to this file, so the sanitizers
// and the fuzzer see every read it makes.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Tarn {

int AtlasSizeFor(int pixelSize) { return pixelSize <= 60 ? 512 : 1024; }

bool BakeFont(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount, BakedFont& out)
{
    int fontOffset = 0;
    if (pixelSize < 0 || charCount <= 0 || !CheckTrueType(data, size, pixelSize, firstChar, charCount, fontOffset))
        return false;
    BakedFont baked;
    baked.atlasSize = AtlasSizeFor(pixelSize);
    // Cleared to 0, so texels no glyph covers stay transparent.
    baked.atlas.assign(static_cast<std::size_t>(baked.atlasSize) * baked.atlasSize, 0);
    std::vector<stbtt_bakedchar> records(static_cast<std::size_t>(charCount), stbtt_bakedchar{});
    const int result = stbtt_BakeFontBitmap(data, fontOffset, static_cast<float>(pixelSize), baked.atlas.data(),
                                            baked.atlasSize, baked.atlasSize, firstChar, charCount, records.data());
    // 0: not even the first glyph fits. A negative result counts the glyphs
    // that fit; the rest keep zero records.
    if (result == 0) return false;

    // Texture coordinates are texel edges divided by the side: x0 = 128 in a 512 atlas gives s0 =
    // 0.25.
    const float side = static_cast<float>(baked.atlasSize);
    baked.glyphs.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const stbtt_bakedchar& r = records[i];
        Glyph& g = baked.glyphs[i];
        g.x = r.x0;
        g.y = r.y0;
        g.width = r.x1 - r.x0;
        g.height = r.y1 - r.y0;
        g.s0 = r.x0 / side;
        g.t0 = r.y0 / side;
        g.s1 = r.x1 / side;
        g.t1 = r.y1 / side;
        // Offsets and advance are cut toward zero: an advance of 9.7 pixels becomes 9, and an
        // offset of -3.5 becomes -3.
        g.offsetX = static_cast<int>(r.xoff);
        g.offsetY = static_cast<int>(r.yoff);
        g.advance = static_cast<int>(r.xadvance);
        // The baseline is the tallest bitmap; a negative height counts as 0, and glyphs that did
        // not fit have height 0.
        baked.baseline = std::max(baked.baseline, static_cast<unsigned>(std::max(g.height, 0)));
    }
    out = std::move(baked);
    return true;
}

}  // namespace Tarn
