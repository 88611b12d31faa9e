#pragma once
// The checks a TrueType file must pass before stb_truetype may read it:
// the rasteriser follows the file's own offsets and counts without knowing
// the file's size, so every table and every structure it will read while
// baking a glyph must lie inside the buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarn {

// True when the first font of the file (a plain font or a collection) can be
// baked for the codes firstChar ... firstChar + charCount - 1 at pixelSize
// without reading outside data[0, size); fontOffset then tells where the
// font starts. Fonts with CFF outlines are refused: only glyf outlines are
// checked.
bool CheckTrueType(const std::uint8_t* data, std::size_t size, int pixelSize, int firstChar, int charCount,
                   int& fontOffset);

// One pair of the kern table: glyphs left and right, and the adjustment in font units.
struct KernPair {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::int16_t value = 0;
};

// A font file checked table by table, then asked about one glyph at a time
// (for characters past those baked at loading). Every read it makes is
// bounded; the data must outlive it.
class TrueTypeFile {
public:
    TrueTypeFile();
    ~TrueTypeFile();
    TrueTypeFile(const TrueTypeFile&) = delete;
    TrueTypeFile& operator=(const TrueTypeFile&) = delete;

    // True when the tables every glyph needs (character map, metrics,
    // outlines) lie inside the buffer, as CheckTrueType requires them.
    bool Open(const std::uint8_t* data, std::size_t size, int pixelSize);
    int GetFontOffset() const { return fontOffset; }
    std::uint32_t GetGlyphCount() const;

    // The font's glyph for a character code; 0 (the font's missing-glyph
    // shape) when it has none or its character map leads outside the file.
    std::uint32_t GlyphIndex(std::uint32_t code) const;
    // True when the glyph's metrics and outline can be rasterised without
    // reading outside the buffer (composite parts are budgeted per glyph).
    bool CheckGlyph(std::uint32_t glyph);
    // A glyph's advance in font units; 0 when its metrics lie outside the table.
    int AdvanceUnits(std::uint32_t glyph) const;
    // The kern table's pairs, sorted by left then right glyph: the first
    // subtable when it is horizontal and of format 0, as stb_truetype reads
    // it; none otherwise (also for a table cut short).
    std::vector<KernPair> ReadKerning() const;

private:
    struct Check;
    std::unique_ptr<Check> check;
    int fontOffset = 0;
};

}  // namespace Tarn
