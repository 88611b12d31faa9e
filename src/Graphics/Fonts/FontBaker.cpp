/*
 * Bakes a TrueType file's first characters into a coverage atlas with a packing loop of its own,
 * and keeps an opened face for later glyphs. BakeFont checks the file, packs the glyphs through
 * GlyphRows and turns stb_truetype's records into Glyph records. FontFace::Open checks the tables
 * through TrueTypeFile, sets up the rasteriser at the same scale, and scales the kern pairs once
 * into a table that Kerning searches. Rasterise checks each glyph before drawing it into the
 * caller's reused buffer.
 */
#include "FontBaker.h"

#include "GlyphRows.h"

#include <algorithm>
#include <cmath>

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

namespace {

// stb_truetype's own baking loop (stbtt_BakeFontBitmap), with one check more:
// a glyph wider than the atlas ends the baking like one that does not fit
// below the last row, where the original would write past its rows. Glyph
// bitmaps are packed in rows from the top-left with one-texel gaps. Returns
// the first free row when every glyph fitted, minus the number of glyphs
// that fitted otherwise, and 0 when not even the first one did.
int PackGlyphs(const std::uint8_t* data, int fontOffset, float pixelHeight, std::uint8_t* pixels, int side,
               int firstChar, int charCount, stbtt_bakedchar* records)
{
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data, fontOffset)) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    // Rows start at 1, so a one-texel gap lies above the top row as well as beside each bitmap.
    GlyphRows rows(side, 1);
    for (int i = 0; i < charCount; ++i) {
        const int glyph = stbtt_FindGlyphIndex(&info, firstChar + i);
        int advance = 0;
        int leftBearing = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &leftBearing);
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int width = x1 - x0;
        const int height = y1 - y0;
        const std::optional<GlyphRows::Position> at = rows.Place(width, height);
        // Returns minus the count that fitted: failing at i = 40 returns -40. Failing at i = 0
        // returns 0, which BakeFont treats as failure.
        if (!at) return -i;
        // Drawn straight into the atlas: the bitmap's top-left texel is at at->x, at->y, and the
        // atlas side is the row stride.
        stbtt_MakeGlyphBitmap(&info, pixels + at->x + at->y * side, width, height, side, scale, scale, glyph);
        records[i].x0 = static_cast<unsigned short>(at->x);
        records[i].y0 = static_cast<unsigned short>(at->y);
        records[i].x1 = static_cast<unsigned short>(at->x + width);
        records[i].y1 = static_cast<unsigned short>(at->y + height);
        // The advance is in font units and needs the scale; the bitmap box is already in pixels.
        records[i].xadvance = scale * static_cast<float>(advance);
        records[i].xoff = static_cast<float>(x0);
        records[i].yoff = static_cast<float>(y0);
    }
    // When every glyph fitted, the first free row is returned. It is at least 1, so it cannot be
    // mistaken for 0 or a negative count.
    return rows.GetBottom();
}

}  // namespace

bool BakeFont(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount, BakedFont& out)
{
    int fontOffset = 0;
    if (pixelSize < 0 || charCount <= 0 || !CheckTrueType(data, size, pixelSize, firstChar, charCount, fontOffset))
        return false;
    BakedFont baked;
    baked.atlasSize = AtlasSizeFor(pixelSize);
    baked.atlas.assign(static_cast<std::size_t>(baked.atlasSize) * baked.atlasSize, 0);
    std::vector<stbtt_bakedchar> records(static_cast<std::size_t>(charCount), stbtt_bakedchar{});
    const int result = PackGlyphs(data, fontOffset, static_cast<float>(pixelSize), baked.atlas.data(), baked.atlasSize,
                                  firstChar, charCount, records.data());
    // 0: not even the first glyph fits. A negative result counts the glyphs
    // that fit; the rest keep zero records.
    if (result == 0) return false;
    // When some glyphs did not fit, the whole atlas counts as used, leaving no rows for glyphs
    // baked later.
    baked.usedRows = result > 0 ? result : baked.atlasSize;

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
        g.offsetX = static_cast<int>(r.xoff);
        g.offsetY = static_cast<int>(r.yoff);
        g.advance = static_cast<int>(r.xadvance);
        baked.baseline = std::max(baked.baseline, static_cast<unsigned>(std::max(g.height, 0)));
    }
    out = std::move(baked);
    return true;
}

struct FontFace::Rasteriser {
    stbtt_fontinfo info;
};

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

bool FontFace::Open(const std::uint8_t* data, std::size_t size, int pixelSize)
{
    if (pixelSize < 0 || !file.Open(data, size, pixelSize)) return false;
    rasteriser = std::make_unique<Rasteriser>();
    // The rasteriser starts only after TrueTypeFile has accepted the tables. On failure it is
    // dropped, so Rasterise refuses every glyph.
    if (!stbtt_InitFont(&rasteriser->info, data, file.GetFontOffset())) {
        rasteriser.reset();
        return false;
    }
    scale = stbtt_ScaleForPixelHeight(&rasteriser->info, static_cast<float>(pixelSize));
    kerning.clear();
    for (const KernPair& pair : file.ReadKerning()) {
        // Each pair is scaled and rounded once here: at scale 0.02, a value of -120 units gives
        // -2.4 and then -2. Pairs rounding to 0 are left out, so HasKerning is false when no pair
        // moves the pen.
        const long pixels = std::lround(scale * static_cast<float>(pair.value));
        // The key puts the left glyph in the top 16 bits: left 3, right 7 gives 0x30007.
        if (pixels != 0) kerning.push_back({std::uint32_t(pair.left) << 16 | pair.right, static_cast<int>(pixels)});
    }
    return true;
}

int FontFace::Advance(std::uint32_t glyph) const
{
    // Cut toward zero, as baked advances are: 9.7 pixels gives 9.
    return static_cast<int>(scale * static_cast<float>(file.AdvanceUnits(glyph)));
}

int FontFace::Kerning(std::uint32_t left, std::uint32_t right) const
{
    // An index past 16 bits cannot be part of a packed key, so it gets 0 without a search.
    if (kerning.empty() || left > 0xffff || right > 0xffff) return 0;
    const std::uint32_t key = left << 16 | right;
    const auto found = std::lower_bound(kerning.begin(), kerning.end(), key,
                                        [](const ScaledPair& pair, std::uint32_t k) { return pair.key < k; });
    return found != kerning.end() && found->key == key ? found->pixels : 0;
}

bool FontFace::Rasterise(std::uint32_t glyph, int largestSide, GlyphBitmap& out)
{
    // The bitmap is emptied first, so every false return leaves out holding the empty bitmap.
    out.width = out.height = out.offsetX = out.offsetY = 0;
    out.coverage.clear();
    // Refused before the rasteriser reads the outline: no open face, an index past 16 bits, or an
    // outline TrueTypeFile rejects.
    if (!rasteriser || glyph > 0xffff || !file.CheckGlyph(glyph)) return false;
    const int index = static_cast<int>(glyph);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&rasteriser->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    // A glyph with no ink, such as a space, passes with width 0 and returns true with an empty
    // bitmap and its offsets.
    if (width < 0 || height < 0 || width > largestSide || height > largestSide) return false;
    out.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (width > 0 && height > 0)
        stbtt_MakeGlyphBitmap(&rasteriser->info, out.coverage.data(), width, height, width, scale, scale, index);
    out.width = width;
    out.height = height;
    out.offsetX = x0;
    out.offsetY = y0;
    return true;
}

}  // namespace Tarn
