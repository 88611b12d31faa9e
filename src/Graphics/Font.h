#pragma once
// A font: glyph bitmaps in textures, and what laying text out needs (see
// GlyphTable). A TrueType font is baked at one pixel size: the codes 32 to
// 255 at loading into one alpha texture (the atlas), so a whole Latin-1 text
// needs one texture and one batch; other characters when a text first draws
// them (see GlyphCache). A bitmap font holds the glyphs cut from a strip
// picture, in their own colours.

#include "FontBaker.h"
#include "GlyphCache.h"
#include "GlyphTable.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Tarn {

struct StripFont;

class Font : public Texture {
public:
    // Needs a current OpenGL context.
    Font();
    ~Font() override;

    // Bakes a font file held in memory and uploads its atlas; the font keeps
    // a copy of the file to bake other characters later. False, leaving the
    // font unchanged, when the bytes are not a usable TrueType font, when
    // pixelSize is negative, or when not even the first glyph fits. At a size
    // too large for every glyph, the load succeeds and the glyphs that did
    // not fit draw nothing and do not advance. Size 0 gives empty glyphs.
    bool LoadFromMemory(const std::uint8_t* data, int size, int pixelSize);
    // The built-in face (DejaVu Sans) at a pixel size.
    bool LoadBuiltIn(int pixelSize);
    // A bitmap font from a cut strip: the i-th character of characters is
    // drawn with the strip's i-th glyph (the first of a repeated character
    // wins; control codes keep their meaning and only use up their glyph).
    // Characters the strip has no glyph for draw nothing and take no room;
    // a space not listed is as wide as the listed glyphs on average. Sharp
    // (nearest-texel) sampling, the line height the strip's height. False
    // when the driver cannot hold the atlas.
    bool LoadStrip(const StripFont& strip, std::wstring_view characters);

    // The glyph of a code as the font lays it out: the record of a glyph the
    // font holds ready; for another character its advance alone (see
    // PlaceGlyph for what draws it); an all-zero glyph for control codes.
    Glyph GetGlyph(unsigned code) const;

    // The glyph a character draws with: the record it holds ready, baked
    // now for a TrueType font's character past 255 (the font's missing-glyph
    // shape when it lacks one), an empty record for a character the font
    // cannot draw. Null when the font's pages are full: draw what is queued
    // from them, call DropBakedGlyphs and ask again, which never gives null.
    // The record stays valid until DropBakedGlyphs.
    //
    // Fonts are shared as const by every renderer: baking changes what the
    // pages hold, never how the font measures.
    const Glyph* PlaceGlyph(char32_t code) const;
    void DropBakedGlyphs() const;
    // The texture of a glyph's page: 0 is the font's own.
    const Texture& GetPage(int page) const;
    int GetPageCount() const { return cache ? cache->GetPageCount() : 1; }

    // What laying out text needs of the font.
    const GlyphTable& GetLayout() const { return table; }
    // Kerning between characters (TrueType fonts with a kern table; off
    // until turned on).
    void SetKerning(bool on) { table.SetKerning(on); }
    bool IsKerning() const { return table.IsKerning(); }

    // The built-in font (DejaVu Sans at 32 pixels), baked on first use, so a
    // current OpenGL context must exist then. It lives until the process ends.
    static const Font& GetDefault();
    // The built-in face at another pixel size, for the engine's own views;
    // baked on first use and kept, as the default font is.
    static const Font& GetBuiltIn(int pixelSize);

    // Width of the widest line: the sum of its advances (and kerning, when
    // on), a tab counting as four spaces. Overhangs and any scale are not included.
    int MeasureWidth(std::wstring_view text) const;
    // Number of lines (line feeds + 1) times the line height.
    int MeasureHeight(std::wstring_view text) const;

    unsigned GetLineHeight() const { return table.GetLineHeight(); }
    // The tallest glyph bitmap: the first line's baseline lies this far below the text's top.
    unsigned GetBaseline() const { return table.GetBaseline(); }

private:
    bool Load(const std::uint8_t* data, int size, int pixelSize, bool copyData);

    // The file a TrueType font bakes from (empty for the built-in data, which lives on).
    std::vector<std::uint8_t> fileData;
    std::unique_ptr<FontFace> face;
    GlyphTable table;
    std::unique_ptr<GlyphCache> cache;
};

}  // namespace Tarn
