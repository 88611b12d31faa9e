#pragma once
// Bakes a TrueType font held in memory into glyph records and a one-byte-per-
// texel coverage atlas, and keeps a font open to rasterise further glyphs
// one at a time. Pure: no OpenGL, so it can be tested and fuzzed alone.
// Nothing in the data is trusted: the file is checked (see TrueTypeCheck.h)
// before the rasteriser reads it, and each later glyph before it is drawn.

#include "Glyph.h"
#include "TrueTypeCheck.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarn {

struct BakedFont {
    int atlasSize = 0;                // the atlas is atlasSize x atlasSize texels
    std::vector<std::uint8_t> atlas;  // coverage, rows from the top
    std::vector<Glyph> glyphs;        // glyph of code firstChar + i at index i
    unsigned baseline = 0;            // the tallest glyph bitmap
    // The first free row below the glyphs, where glyphs baked later may go;
    // the atlas side when not every glyph fitted.
    int usedRows = 0;
};

// Atlas side for a pixel size: 512 up to 60 pixels, 1024 above.
int AtlasSizeFor(int pixelSize);

// False, leaving out untouched, when the data is not a usable TrueType font,
// when pixelSize is negative, or when not even the first glyph fits in the
// atlas. Glyphs that do not fit keep all-zero records: they draw nothing and
// do not move the pen.
bool BakeFont(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount, BakedFont& out);

// One glyph's coverage, rows from the top, and where it sits relative to the
// pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<std::uint8_t> coverage;  // width x height bytes; its storage is reused
};

// A font file opened at one pixel size, scaled as BakeFont scales it, for
// the characters beyond those baked at loading: their glyphs, advances and
// bitmaps, and the kerning between glyphs. The data must outlive the face.
class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // False when the file's tables are not usable (see TrueTypeFile::Open)
    // or pixelSize is negative.
    bool Open(const std::uint8_t* data, std::size_t size, int pixelSize);

    std::uint32_t GetGlyphCount() const { return file.GetGlyphCount(); }
    // The font's glyph for a character code; 0, its missing-glyph shape, when it has none.
    std::uint32_t GlyphIndex(char32_t code) const { return file.GlyphIndex(code); }
    // The pen movement after a glyph in pixels, cut toward zero as baked advances are.
    int Advance(std::uint32_t glyph) const;
    // Pixels to move the pen between two glyphs (usually negative): the kern
    // table's value scaled and rounded; 0 for pairs the table does not list.
    int Kerning(std::uint32_t left, std::uint32_t right) const;
    bool HasKerning() const { return !kerning.empty(); }
    // The glyph's bitmap. False when its outline is refused by the checks or
    // its bitmap would be wider or taller than largestSide (out then holds
    // the empty bitmap).
    bool Rasterise(std::uint32_t glyph, int largestSide, GlyphBitmap& out);

private:
    struct Rasteriser;
    struct ScaledPair {
        std::uint32_t key;  // left glyph << 16 | right glyph
        int pixels;
    };

    TrueTypeFile file;
    std::unique_ptr<Rasteriser> rasteriser;
    float scale = 0;
    std::vector<ScaledPair> kerning;  // sorted by key; pairs that round to 0 pixels left out
};

}  // namespace Tarn
