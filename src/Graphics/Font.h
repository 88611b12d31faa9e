#pragma once
// A bitmap font baked from a TrueType file: the codes 32 to 255 rasterised at
// one pixel size into a single alpha texture (the atlas), one glyph record per
// code. A whole text in one font therefore needs one texture and one batch.

#include "Glyph.h"
#include "Texture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tarn {

class Font : public Texture {
public:
    // Needs a current OpenGL context.
    Font() = default;

    // Bakes a font file held in memory and uploads its atlas. False, leaving
    // the font unchanged, when the bytes are not a usable TrueType font, when
    // pixelSize is negative, or when not even the first glyph fits. At a size
    // too large for every glyph, the load succeeds and the glyphs that did
    // not fit draw nothing and do not advance. Size 0 gives empty glyphs.
    bool LoadFromMemory(const std::uint8_t* data, int size, int pixelSize);
    // The built-in face (DejaVu Sans) at a pixel size.
    bool LoadBuiltIn(int pixelSize);

    // The glyph of a code; an all-zero glyph for codes outside the table.
    const Glyph& GetGlyph(unsigned code) const;

    // The built-in font (DejaVu Sans at 32 pixels), baked on first use, so a
    // current OpenGL context must exist then. It lives until the process ends.
    static const Font& GetDefault();
    // The built-in face at another pixel size, for the engine's own views;
    // baked on first use and kept, as the default font is.
    static const Font& GetBuiltIn(int pixelSize);

    // Width of the widest line: the sum of its advances, a tab counting as
    // four spaces. Overhangs and any scale are not included.
    int MeasureWidth(std::wstring_view text) const;
    // Number of lines (line feeds + 1) times the line height.
    int MeasureHeight(std::wstring_view text) const;

    unsigned GetLineHeight() const { return lineHeight; }
    // The tallest glyph bitmap: the first line's baseline lies this far below the text's top.
    unsigned GetBaseline() const { return baseline; }

    static constexpr int firstChar = 32;
    static constexpr int charCount = 224;

private:
    std::vector<Glyph> glyphs;
    Glyph missingGlyph;
    unsigned lineHeight = 0;
    unsigned baseline = 0;
};

}  // namespace Tarn
