#pragma once
// The glyphs of a TrueType font baked when a text first needs them: the
// characters past the codes 32 to 255 that the font bakes at loading. They
// go below those in the font's own texture, then into up to three more
// pages of the same size; glyphs are found by the font's glyph index, so
// every character the font lacks shares its missing-glyph shape.
//
// Bounded whatever the text: at most four pages (1 MB of texels per font up
// to 60 pixels, 4 MB above) and 4,096 glyphs. When they are full, the
// caller draws what is queued and clears the cache, which then bakes again
// what later texts need; each character costs at most one glyph's baking.

#include "FontBaker.h"
#include "GlyphRows.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarn {

class GlyphCache {
public:
    static constexpr int maxPages = 4;
    static constexpr std::size_t maxGlyphs = 4096;

    // firstPage is the font's own texture, side x side texels with its
    // rows from firstFreeRow down free; it must outlive the cache.
    GlyphCache(Texture& firstPage, int side, int firstFreeRow);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The record of a glyph of the face, baked on first use (a glyph whose
    // outline is refused or that is larger than a page draws nothing). Null
    // when the cache is full: then Clear, after drawing what uses the pages,
    // and ask again, which never gives null. The record stays valid until
    // Clear.
    const Glyph* Find(std::uint32_t glyph, FontFace& face);
    // Forgets every glyph baked; the pages are kept and written over.
    void Clear();

    // The texture of a page: 0 is the font's own.
    const Texture& GetPage(int page) const;
    int GetPageCount() const { return 1 + static_cast<int>(extraPages.size()); }

private:
    // Writes the bitmap with a transparent border into a free place of the
    // pages; false when none is left.
    bool Store(const GlyphBitmap& glyphBitmap, Glyph& record);
    Texture& Page(int page);

    Texture& firstPage;
    int side;
    int firstFreeRow;
    std::vector<std::unique_ptr<Texture>> extraPages;
    int page = 0;  // the page being filled
    GlyphRows rows;
    std::vector<Glyph> glyphs;           // the baked records (capacity reserved: they never move)
    std::vector<std::uint32_t> indices;  // the glyph index of each record
    std::vector<std::uint16_t> slots;    // by glyph index: its record + 1, or 0
    GlyphBitmap bitmap;
    std::vector<std::uint8_t> bordered;
};

}  // namespace Tarn
