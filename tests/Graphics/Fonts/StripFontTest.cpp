// Bitmap fonts cut from strip pictures, without OpenGL: where glyphs are
// cut, what the atlas holds, and the pictures that give no font.

#include "StripFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Tarn;

// A picture drawn as rows of characters, one pixel each: '|' is the
// separator colour, '.' transparent, letters are colours.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

const std::map<char, std::vector<std::uint8_t>> palette = {
    {'|', {255, 0, 255, 255}},   {'.', {0, 0, 0, 0}},       {'r', {255, 0, 0, 255}}, {'g', {0, 255, 0, 255}},
    {'w', {255, 255, 255, 255}}, {'p', {255, 0, 255, 128}},  // the separator's colour, half transparent
};

Picture Draw(const std::vector<std::string>& rows)
{
    Picture picture{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows)
        for (const char c : row) {
            const std::vector<std::uint8_t>& colour = palette.at(c);
            picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
        }
    return picture;
}

// Refusal messages are dropped here; tests that check the message call CutStripFont directly. The
// default limits of 100 glyphs and a 4096 side are far above anything these pictures need.
bool Cut(const Picture& picture, StripFont& font, int maxGlyphs = 100, int largestSide = 4096)
{
    const char* failure = "";
    return CutStripFont(picture.rgba.data(), picture.width, picture.height, maxGlyphs, largestSide, font, failure);
}

// The atlas texel under a glyph's pixel (x, y).
std::vector<std::uint8_t> Texel(const StripFont& font, const Glyph& g, int x, int y)
{
    // The atlas holds 4 bytes per texel in rows of atlasSize texels. x and y are relative to the
    // glyph and may step one texel outside it, to -1 or to width. For example, g.x = 1, g.y = 1 in
    // a 64 atlas gives texel (0, 0) at byte (1 * 64 + 1) * 4 = 260.
    const std::size_t at = (static_cast<std::size_t>(g.y + y) * font.atlasSize + g.x + x) * 4;
    return {font.atlas.begin() + static_cast<std::ptrdiff_t>(at),
            font.atlas.begin() + static_cast<std::ptrdiff_t>(at) + 4};
}

TEST(StripFontTest, GlyphsAreTheRunsBetweenSeparatorColumns)
{
    StripFont font;
    // Columns 0, 3, 5, 6 and 10 are the separator in every row. That leaves runs 1-2, 4 and 7-9,
    // so the widths are 2, 1 and 3. Column 4 is no separator because its last row is '.'.
    ASSERT_TRUE(Cut(Draw({
                        "|rr|g||w.r|",
                        "|r.|g||.wr|",
                        "|rr|.||w.r|",
                    }),
                    font));
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.stripGlyphs, 3);
    EXPECT_EQ(font.height, 3);
    EXPECT_EQ(font.atlasSize, 64);
    const int widths[] = {2, 1, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const Glyph& g = font.glyphs[i];
        EXPECT_EQ(g.width, widths[i]);
        EXPECT_EQ(g.height, 3);
        EXPECT_EQ(g.advance, widths[i]);
        EXPECT_EQ(g.offsetX, 0);
        // The offset is minus the height, so each glyph's top sits at the line's top.
        EXPECT_EQ(g.offsetY, -3) << "hangs from the top of the line";
        EXPECT_FLOAT_EQ(g.s0, g.x / 64.0f);
        EXPECT_FLOAT_EQ(g.t1, (g.y + 3) / 64.0f);
    }
    // Colours are kept, transparent pixels stay transparent.
    EXPECT_EQ(Texel(font, font.glyphs[0], 1, 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // Glyph 0 covers picture columns 1-2: its pixel (1, 1) is the '.' of row 1 and its pixel (1,
    // 2) is the 'r' of row 2.
    EXPECT_EQ(Texel(font, font.glyphs[0], 1, 2), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // Glyph 2 starts at picture column 7, so its pixel (1, 1) is column 8 of row 1, the 'w'.
    EXPECT_EQ(Texel(font, font.glyphs[2], 1, 1), (std::vector<std::uint8_t>{255, 255, 255, 255}));
    // Around every glyph the atlas is transparent, so no separator colour is left to sample.
    for (const Glyph& g : font.glyphs) {
        // The texels left of, right of and below each glyph are checked, so the packing must leave
        // a zeroed gap on those sides.
        EXPECT_EQ(Texel(font, g, -1, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(Texel(font, g, g.width, 2), (std::vector<std::uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(Texel(font, g, 0, 3), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    }
}

TEST(StripFontTest, OnlyWholeColumnsOfTheExactColourSeparate)
{
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<int> widths;
    } cases[] = {
        {"a column of the colour in one row only is part of a glyph", {"|r|r|", "|rrr|"}, {3}},
        {"a nearly equal colour is not a separator", {"|rpr|", "|rpr|"}, {3}},
        {"no separator at the right end", {"|r|rr", "|r|rr"}, {1, 2}},
        {"separators side by side make no empty glyph", {"|r|||r|", "|r|||r|"}, {1, 1}},
        {"the top-left pixel can lie in a glyph whose column differs below", {"|rr|r", "rrr|r"}, {3, 1}},
    };
    // Each case gets a fresh font, and widths are compared in order from left to right.
    for (const auto& c : cases) {
        StripFont font;
        ASSERT_TRUE(Cut(Draw(c.rows), font)) << c.what;
        std::vector<int> widths;
        for (const Glyph& g : font.glyphs) widths.push_back(g.width);
        EXPECT_EQ(widths, c.widths) << c.what;
    }
}

TEST(StripFontTest, AsManyGlyphsAsAskedForAndNoFontFromEmptyPictures)
{
    const Picture five = Draw({"|r|g|r|g|r|"});
    StripFont font;
    // Only the first two runs become glyphs, while stripGlyphs still counts all five.
    ASSERT_TRUE(Cut(five, font, 2));
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.stripGlyphs, 5) << "the whole strip is counted";

    // Starting from nullptr, the refused call must set failure to a message, and that message must
    // name the separator.
    const char* failure = nullptr;
    StripFont untouched;
    // 77 marks the result, so any write to it by the refused calls below shows up in the last
    // check.
    untouched.height = 77;
    const Picture separators = Draw({"|||", "|||"});
    EXPECT_FALSE(CutStripFont(separators.rgba.data(), 3, 2, 10, 4096, untouched, failure));
    EXPECT_NE(std::string(failure).find("separator"), std::string::npos) << failure;
    // Zero glyphs wanted, no pixels and a zero width are each refused as well.
    EXPECT_FALSE(CutStripFont(five.rgba.data(), five.width, five.height, 0, 4096, untouched, failure));
    EXPECT_FALSE(CutStripFont(nullptr, 5, 5, 10, 4096, untouched, failure));
    EXPECT_FALSE(CutStripFont(five.rgba.data(), 0, 1, 10, 4096, untouched, failure));
    EXPECT_EQ(untouched.height, 77) << "a refused picture leaves the result as it was";
}

TEST(StripFontTest, TheAtlasGrowsToHoldTheGlyphsUpToTheLargestSide)
{
    // 40 glyphs 30 pixels wide and 100 tall: too many for 64, 128 or 256 texels a side.
    std::vector<std::string> rows(100, "|");
    for (std::string& row : rows)
        for (int i = 0; i < 40; ++i) row += std::string(30, 'g') + "|";
    const Picture strip = Draw(rows);
    StripFont font;
    ASSERT_TRUE(Cut(strip, font));
    // The glyphs alone need 40 * 30 * 100 = 120000 texels, more than 256 * 256 = 65536, so 512 is
    // the first side that can hold them.
    EXPECT_EQ(font.atlasSize, 512);
    for (const Glyph& g : font.glyphs) {
        // Each glyph must end at or before texel 511, so its transparent border still fits inside
        // the atlas.
        EXPECT_LE(g.x + g.width, 511);
        EXPECT_LE(g.y + g.height, 511);
    }
    const char* failure = "";
    // The same strip with the side capped at 256 cannot be packed. The call is refused, with a
    // message naming the largest side.
    EXPECT_FALSE(CutStripFont(strip.rgba.data(), strip.width, strip.height, 100, 256, font, failure));
    EXPECT_NE(std::string(failure).find("largest"), std::string::npos) << failure;
    // Taller than the largest side: no atlas can hold even one glyph.
    const Picture tall = Draw(std::vector<std::string>(300, "|r|"));
    EXPECT_FALSE(CutStripFont(tall.rgba.data(), tall.width, tall.height, 100, 256, font, failure));
}

}  // namespace
