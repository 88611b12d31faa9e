#include "GlyphCache.h"

#include <algorithm>
#include <cstring>

namespace Tarn {

GlyphCache::GlyphCache(Texture& firstPage, int side, int firstFreeRow)
    : firstPage(firstPage), side(side), firstFreeRow(firstFreeRow), rows(side, firstFreeRow)
{
}

GlyphCache::~GlyphCache() = default;

const Texture& GlyphCache::GetPage(int index) const
{
    return index <= 0 || index > static_cast<int>(extraPages.size()) ? firstPage : *extraPages[index - 1];
}

Texture& GlyphCache::Page(int index) { return index == 0 ? firstPage : *extraPages[index - 1]; }

const Glyph* GlyphCache::Find(std::uint32_t glyph, FontFace& face)
{
    if (slots.empty()) {
        // One slot at least: a font may claim to have no glyph at all, and
        // still be asked for its missing-glyph shape, glyph 0.
        slots.assign(std::max<std::uint32_t>(face.GetGlyphCount(), 1), 0);
        glyphs.reserve(maxGlyphs);
        indices.reserve(maxGlyphs);
    }
    if (glyph < slots.size() && slots[glyph] != 0) return &glyphs[slots[glyph] - 1u];
    if (glyphs.size() >= maxGlyphs) return nullptr;

    Glyph record;
    record.advance = face.Advance(glyph);
    // A bitmap with its border must fit on an empty page; one that cannot
    // (or whose outline is refused) is kept as an empty record, so it is
    // neither rasterised nor refused again.
    if (face.Rasterise(glyph, side - 4, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
        if (!Store(bitmap, record)) {
            if (!glyphs.empty()) return nullptr;
            record = Glyph();
            record.advance = face.Advance(glyph);
        }
    }
    glyphs.push_back(record);
    indices.push_back(glyph);
    if (glyph < slots.size()) slots[glyph] = static_cast<std::uint16_t>(glyphs.size());
    return &glyphs.back();
}

bool GlyphCache::Store(const GlyphBitmap& glyphBitmap, Glyph& record)
{
    const int width = glyphBitmap.width;
    const int height = glyphBitmap.height;
    std::optional<GlyphRows::Position> at = rows.Place(width, height);
    while (!at && page + 1 < maxPages) {
        ++page;
        if (page > static_cast<int>(extraPages.size())) {
            auto texture = std::make_unique<Texture>();
            if (!texture->Upload(side, side, nullptr, TexelFormat::Alpha, firstPage.IsSmooth())) {
                --page;
                return false;
            }
            texture->ClearStorage();
            extraPages.push_back(std::move(texture));
        }
        rows = GlyphRows(side, 1);
        at = rows.Place(width, height);
    }
    if (!at) return false;
    // The free texel around the glyph is written transparent: a glyph baked
    // earlier in the same place may have left coverage there, which smooth
    // sampling of scaled text would show at the edges.
    const int borderedWidth = width + 2;
    bordered.assign(static_cast<std::size_t>(borderedWidth) * (height + 2), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&bordered[static_cast<std::size_t>(y + 1) * borderedWidth + 1],
                    &glyphBitmap.coverage[static_cast<std::size_t>(y) * width], static_cast<std::size_t>(width));
    Page(page).SetPixels(at->x - 1, at->y - 1, borderedWidth, height + 2, bordered.data());

    const float scale = static_cast<float>(side);
    record.x = at->x;
    record.y = at->y;
    record.width = width;
    record.height = height;
    record.s0 = static_cast<float>(at->x) / scale;
    record.t0 = static_cast<float>(at->y) / scale;
    record.s1 = static_cast<float>(at->x + width) / scale;
    record.t1 = static_cast<float>(at->y + height) / scale;
    record.offsetX = glyphBitmap.offsetX;
    record.offsetY = glyphBitmap.offsetY;
    record.page = page;
    return true;
}

void GlyphCache::Clear()
{
    for (const std::uint32_t glyph : indices)
        if (glyph < slots.size()) slots[glyph] = 0;
    glyphs.clear();
    indices.clear();
    page = 0;
    rows = GlyphRows(side, firstFreeRow);
}

}  // namespace Tarn
