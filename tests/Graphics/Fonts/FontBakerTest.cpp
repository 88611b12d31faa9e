// Baking fonts without OpenGL: what is accepted, what is refused, and the
// records the atlas gets. Nothing in a font file is trusted.

#include "FontBaker.h"
#include "DefaultFontData.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
