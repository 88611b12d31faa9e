// Baking fonts without OpenGL: what is accepted, what is refused, and the
// records the atlas gets; glyphs baked one at a time later, and kerning.
// Nothing in a font file is trusted.

#include "FontBaker.h"
#include "DefaultFontData.h"
#include "GlyphRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Tarn;

bool Bake(const std::vector<std::uint8_t>& bytes, int pixelSize, BakedFont& out)
{
    return BakeFont(bytes.data(), bytes.size(), pixelSize, 32, 224, out);
}

const std::vector<std::uint8_t> dejaVu(defaultFontData, defaultFontData + defaultFontSize);

TEST(FontBakerTest, UnusableFilesAreRefused)
{
    BakedFont font;
    const std::string text = "certainly not a font, but long enough to have a header and a table directory";
    const std::vector<std::vector<std::uint8_t>> files = {
        {},                                                    // zero bytes
        {0, 1, 0, 0},                                          // a signature and nothing else
        {text.begin(), text.end()},                            // garbage
        {dejaVu.begin(), dejaVu.begin() + 12},                 // the header without its directory
        {dejaVu.begin(), dejaVu.begin() + dejaVu.size() / 2},  // cut in half
        {dejaVu.begin(), dejaVu.end() - 1},                    // one byte short
    };
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_FALSE(Bake(files[i], 32, font)) << i;
    EXPECT_TRUE(font.glyphs.empty()) << "a refused file leaves the result untouched";
    EXPECT_EQ(BakeFont(nullptr, 0, 32, 32, 224, font), false);
}

TEST(FontBakerTest, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    // Under the address sanitizer, any read past a cut would stop the test.
    BakedFont font;
    for (std::size_t size = 0; size < dejaVu.size(); size += 997) {
        const std::vector<std::uint8_t> cut(dejaVu.begin(), dejaVu.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Bake(cut, 12, font)) << size;
    }
}

TEST(FontBakerTest, NegativeSizesAreRefused)
{
    BakedFont font;
    EXPECT_FALSE(Bake(dejaVu, -1, font));
    EXPECT_FALSE(Bake(dejaVu, -2147483647 - 1, font));
}

TEST(FontBakerTest, AtlasGrowsAboveSixtyPixels)
{
    BakedFont font;
    ASSERT_TRUE(Bake(dejaVu, 60, font));
    EXPECT_EQ(font.atlasSize, 512);
    EXPECT_EQ(font.atlas.size(), 512u * 512u);
    ASSERT_TRUE(Bake(dejaVu, 61, font));
    EXPECT_EQ(font.atlasSize, 1024);
    EXPECT_EQ(font.atlas.size(), 1024u * 1024u);
}

TEST(FontBakerTest, RecordsDescribeTheAtlas)
{
    BakedFont font;
    ASSERT_TRUE(Bake(dejaVu, 32, font));
    ASSERT_EQ(font.glyphs.size(), 224u);
    const Glyph& space = font.glyphs[0];
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.advance, 0);
    unsigned tallest = 0;
    for (const Glyph& g : font.glyphs) {
        tallest = std::max(tallest, static_cast<unsigned>(g.height));
        EXPECT_FLOAT_EQ(g.s0, g.x / 512.0f);
        EXPECT_FLOAT_EQ(g.t1, (g.y + g.height) / 512.0f);
        EXPECT_LE(g.x + g.width, 512);
    }
    EXPECT_EQ(font.baseline, tallest);
    // 'A' sits on the baseline and rises above it; its bitmap is inked.
    const Glyph& a = font.glyphs['A' - 32];
    EXPECT_LT(a.offsetY, 0);
    EXPECT_GT(a.width, 10);
    long ink = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) ink += font.atlas[static_cast<std::size_t>(y) * 512 + x];
    EXPECT_GT(ink, 0);
}

TEST(FontBakerTest, SizeZeroGivesEmptyGlyphs)
{
    BakedFont font;
    ASSERT_TRUE(Bake(dejaVu, 0, font));
    for (const Glyph& g : font.glyphs) EXPECT_TRUE(g.width == 0 && g.height == 0 && g.advance == 0);
    EXPECT_EQ(font.baseline, 0u);
}

TEST(FontBakerTest, GlyphsThatDoNotFitStayEmpty)
{
    // At 300 pixels only the first few glyphs fit in the largest atlas.
    BakedFont font;
    ASSERT_TRUE(Bake(dejaVu, 300, font));
    EXPECT_GT(font.glyphs['!' - 32].advance, 0);
    const Glyph& last = font.glyphs.back();
    EXPECT_TRUE(last.width == 0 && last.advance == 0);
}

// Where a table of the font file lies.
struct TableSpan {
    std::size_t offset = 0, length = 0;
};
TableSpan FindTable(const std::vector<std::uint8_t>& file, const char* tag)
{
    const auto u16 = [&](std::size_t at) { return std::size_t(file[at]) << 8 | file[at + 1]; };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    for (std::size_t i = 0; i < u16(4); ++i) {
        const std::size_t record = 12 + 16 * i;
        if (std::memcmp(&file[record], tag, 4) == 0) return {u32(record + 8), u32(record + 12)};
    }
    return {};
}

void PutU16(std::vector<std::uint8_t>& file, std::size_t at, unsigned value)
{
    file[at] = static_cast<std::uint8_t>(value >> 8);
    file[at + 1] = static_cast<std::uint8_t>(value);
}

TEST(FontFaceTest, MeasuresAndDrawsAsTheBakingDoes)
{
    // Baked one at a time, a glyph gets the advance, offsets and coverage the
    // whole-font baking gave it.
    for (const int size : {12, 32, 61}) {
        BakedFont baked;
        ASSERT_TRUE(Bake(dejaVu, size, baked));
        FontFace face;
        ASSERT_TRUE(face.Open(dejaVu.data(), dejaVu.size(), size));
        GlyphBitmap bitmap;
        for (int code = 32; code < 256; ++code) {
            const Glyph& g = baked.glyphs[code - 32];
            const std::uint32_t glyph = face.GlyphIndex(code);
            ASSERT_EQ(face.Advance(glyph), g.advance) << int(code) << " at " << size;
            ASSERT_TRUE(face.Rasterise(glyph, 512, bitmap)) << code;
            ASSERT_EQ(bitmap.width, g.width) << code;
            ASSERT_EQ(bitmap.height, g.height) << code;
            ASSERT_EQ(bitmap.offsetX, g.offsetX) << code;
            ASSERT_EQ(bitmap.offsetY, g.offsetY) << code;
            for (int y = 0; y < g.height; ++y)
                ASSERT_EQ(0, std::memcmp(&bitmap.coverage[static_cast<std::size_t>(y) * g.width],
                                         &baked.atlas[static_cast<std::size_t>(g.y + y) * baked.atlasSize + g.x],
                                         static_cast<std::size_t>(g.width)))
                    << int(code) << " row " << y;
        }
    }
}

TEST(FontFaceTest, CharactersPastLatin1)
{
    FontFace face;
    ASSERT_TRUE(face.Open(dejaVu.data(), dejaVu.size(), 32));
    GlyphBitmap bitmap;
    for (const char32_t code : {U'\u20ac', U'\u03a9', U'\u0416'}) {  // the euro, omega, a Cyrillic letter
        const std::uint32_t glyph = face.GlyphIndex(code);
        EXPECT_NE(glyph, 0u) << static_cast<unsigned>(code);
        EXPECT_GT(face.Advance(glyph), 10) << static_cast<unsigned>(code);
        ASSERT_TRUE(face.Rasterise(glyph, 512, bitmap)) << static_cast<unsigned>(code);
        EXPECT_GT(bitmap.width, 10);
        EXPECT_LT(bitmap.offsetY, -15) << "it stands on the baseline";
        long ink = 0;
        for (const std::uint8_t c : bitmap.coverage) ink += c;
        EXPECT_GT(ink, 255 * 40) << static_cast<unsigned>(code);
    }
    // A character the face lacks, or none at all, is its missing-glyph shape: glyph 0, a box.
    for (const char32_t code : {U'\u65e5', char32_t(0x10FFFF), char32_t(0x7FFFFFFF), char32_t(0xFFFFFFFF)})
        EXPECT_EQ(face.GlyphIndex(code), 0u) << static_cast<unsigned>(code);
    ASSERT_TRUE(face.Rasterise(0, 512, bitmap));
    EXPECT_GT(bitmap.width, 0);
    EXPECT_GT(face.Advance(0), 0);
    // Glyph numbers past the font's draw nothing.
    EXPECT_EQ(face.Advance(face.GetGlyphCount() + 5), 0);
    // A bitmap larger than asked for is refused.
    EXPECT_FALSE(face.Rasterise(face.GlyphIndex(U'W'), 10, bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.coverage.empty());
}

TEST(FontFaceTest, KerningFromTheKernTable)
{
    FontFace face;
    ASSERT_TRUE(face.Open(dejaVu.data(), dejaVu.size(), 32));
    ASSERT_TRUE(face.HasKerning());
    const auto kern = [&](char32_t a, char32_t b) { return face.Kerning(face.GlyphIndex(a), face.GlyphIndex(b)); };
    EXPECT_LT(kern(U'A', U'V'), 0);
    EXPECT_LT(kern(U'T', U'o'), 0);
    EXPECT_EQ(kern(U'o', U'o'), 0) << "a pair the table does not list";
    EXPECT_EQ(face.Kerning(70000, 3), 0);
    // At a smaller size the same pair moves less.
    FontFace small;
    ASSERT_TRUE(small.Open(dejaVu.data(), dejaVu.size(), 8));
    EXPECT_GT(small.Kerning(small.GlyphIndex(U'A'), small.GlyphIndex(U'V')), kern(U'A', U'V'));
    FontFace none;
    ASSERT_TRUE(none.Open(dejaVu.data(), dejaVu.size(), 0));
    EXPECT_FALSE(none.HasKerning()) << "at size 0 every pair rounds to nothing";
}

TEST(FontFaceTest, DamageBeyondLatin1IsRefusedGlyphByGlyph)
{
    // The euro's outline pointed past the end of the outlines: the font still
    // loads (its first 224 codes are sound), and only that glyph is refused.
    std::vector<std::uint8_t> damaged = dejaVu;
    FontFace sound;
    ASSERT_TRUE(sound.Open(dejaVu.data(), dejaVu.size(), 32));
    const std::uint32_t euro = sound.GlyphIndex(U'\u20ac');
    const TableSpan loca = FindTable(damaged, "loca");
    ASSERT_GT(loca.length, 0u);
    const std::size_t entry = loca.offset + 4 * (euro + 1);  // long offsets: the end of the euro's outline
    damaged[entry] = damaged[entry + 1] = 0x7f;
    // And the kern table claims far more pairs than it holds.
    const TableSpan kernTable = FindTable(damaged, "kern");
    ASSERT_GT(kernTable.length, 0u);
    PutU16(damaged, kernTable.offset + 10, 0xffff);

    BakedFont baked;
    ASSERT_TRUE(Bake(damaged, 32, baked));
    FontFace face;
    ASSERT_TRUE(face.Open(damaged.data(), damaged.size(), 32));
    GlyphBitmap bitmap;
    EXPECT_FALSE(face.Rasterise(euro, 512, bitmap));
    EXPECT_TRUE(face.Rasterise(face.GlyphIndex(U'\u03a9'), 512, bitmap));
    EXPECT_FALSE(face.HasKerning()) << "a kern table cut short is not read";

    // Damaged or not a font at all: the face does not open.
    const std::vector<std::uint8_t> cut(dejaVu.begin(), dejaVu.begin() + 4000);
    EXPECT_FALSE(FontFace().Open(cut.data(), cut.size(), 32));
    EXPECT_FALSE(FontFace().Open(dejaVu.data(), dejaVu.size(), -1));
}

TEST(GlyphRowsTest, RowsFillFromTheTopAndAFailureChangesNothing)
{
    GlyphRows rows(16, 1);
    const auto place = [&](int w, int h) {
        const auto at = rows.Place(w, h);
        return at ? std::to_string(at->x) + "," + std::to_string(at->y) : std::string("none");
    };
    EXPECT_EQ(place(5, 3), "1,1");
    EXPECT_EQ(place(5, 6), "7,1");
    EXPECT_EQ(place(0, 0), "13,1") << "an empty bitmap takes a column";
    EXPECT_EQ(place(3, 2), "1,8") << "the next row starts below the tallest bitmap and its gap";
    EXPECT_EQ(place(4, 7), "none") << "too tall for the rows left";
    EXPECT_EQ(place(15, 1), "none") << "wider than any row";
    EXPECT_EQ(place(-1, 2), "none");
    EXPECT_EQ(place(2, 2), "5,8") << "the failures moved nothing";
    EXPECT_EQ(rows.GetBottom(), 11);
}

}  // namespace
