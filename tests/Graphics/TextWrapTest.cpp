// Wrapping text into a box, without a display: where lines break, what they
// keep, and how wide each one is.

#include "TextWrap.h"

#include "DefaultFontData.h"
#include "FontBaker.h"
#include "GlyphTable.h"
#include "TextCursor.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tarn;

// Every code advances 10 pixels, except a carriage return (no glyph).
const auto tenPixels = [](wchar_t c) { return c == L'\r' ? 0 : 10; };

std::vector<std::pair<std::wstring, int>> Wrap(const std::wstring& text, int width, AdvanceOf advance = tenPixels)
{
    std::vector<TextLine> lines;
    WrapText(text, width, advance, lines);
    std::vector<std::pair<std::wstring, int>> out;
    for (const TextLine& line : lines) out.emplace_back(text.substr(line.begin, line.end - line.begin), line.width);
    return out;
}

TEST(TextWrapTest, BreaksBetweenWordsAndInsideWordsOnlyWhenTheyMust)
{
    struct Case {
        std::wstring text;
        int width;
        std::vector<std::pair<std::wstring, int>> lines;
    };
    const std::vector<Case> cases = {
        {L"", 100, {{L"", 0}}},
        {L"hello world", 110, {{L"hello world", 110}}},  // exactly the width fits
        {L"hello world", 109, {{L"hello", 50}, {L"world", 50}}},
        {L"hello   world", 60, {{L"hello", 50}, {L"world", 50}}},  // the spaces at a break vanish
        {L"one two three four", 90, {{L"one two", 70}, {L"three", 50}, {L"four", 40}}},
        {L"abcdefghij", 30, {{L"abc", 30}, {L"def", 30}, {L"ghi", 30}, {L"j", 10}}},
        {L"a verylongword b", 40, {{L"a", 10}, {L"very", 40}, {L"long", 40}, {L"word", 40}, {L"b", 10}}},
        {L"line one\nline two", 1000, {{L"line one", 80}, {L"line two", 80}}},
        {L"a\n\nb", 1000, {{L"a", 10}, {L"", 0}, {L"b", 10}}},
        {L"abc\n", 1000, {{L"abc", 30}, {L"", 0}}},                        // a trailing line feed adds a line
        {L"  indented text", 100, {{L"  indented", 100}, {L"text", 40}}},  // leading spaces stay
        {L"trailing   ", 100, {{L"trailing", 80}}},                        // trailing spaces count in no width
        {L"      ", 20, {{L"", 0}}},                                       // spaces alone make an empty line
        {L"    word", 20, {{L"    w", 50}, {L"or", 20}, {L"d", 10}}},      // never a line of spaces only
        {L"ab c", 0, {{L"a", 10}, {L"b", 10}, {L"c", 10}}},                // at least one character per line
        {L"ab c", -50, {{L"a", 10}, {L"b", 10}, {L"c", 10}}},
        {L"a\tb", 59, {{L"a", 10}, {L"b", 10}}},  // a tab is four spaces, and a break
        {L"a\tb", 60, {{L"a\tb", 60}}},
        {L"a\u00a0b c", 30, {{L"a\u00a0b", 30}, {L"c", 10}}},  // no break at a no-break space
        {L"ab\r\ncd", 20, {{L"ab\r", 20}, {L"cd", 20}}},       // no glyph, no width
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << std::string(c.text.begin(), c.text.end());
}

TEST(TextWrapTest, WidthsPastTheIntRangeStopAtItsEnd)
{
    const auto huge = [](wchar_t) { return INT_MAX; };
    const std::vector<std::pair<std::wstring, int>> expected = {{L"W", INT_MAX}, {L"W", INT_MAX}};
    EXPECT_EQ(Wrap(L"WW", INT_MAX, huge), expected);
    // Spaces hang past the width without ever overflowing it.
    EXPECT_EQ(Wrap(L"W" + std::wstring(8, L' ') + L"W", INT_MAX, huge), expected);
}

TEST(TextWrapTest, StorageIsReused)
{
    std::vector<TextLine> lines;
    WrapText(L"many words here that wrap", 30, tenPixels, lines);
    const std::size_t count = lines.size();
    const TextLine* storage = lines.data();
    WrapText(L"many words here that wrap", 30, tenPixels, lines);
    EXPECT_EQ(lines.size(), count);
    EXPECT_EQ(lines.data(), storage);
}

TEST(TextWrapTest, Alignment)
{
    EXPECT_EQ(ParseTextAlign("left"), TextAlign::Left);
    EXPECT_EQ(ParseTextAlign("center"), TextAlign::Center);
    EXPECT_EQ(ParseTextAlign("right"), TextAlign::Right);
    for (const char* bad : {"", "Left", "centre", "right ", "middle"}) EXPECT_FALSE(ParseTextAlign(bad)) << bad;

    EXPECT_EQ(AlignedLineX(100, 300, 50, TextAlign::Left), 100);
    EXPECT_EQ(AlignedLineX(100, 300, 50, TextAlign::Center), 225);
    EXPECT_EQ(AlignedLineX(100, 300, 51, TextAlign::Center), 224);  // the odd pixel goes right
    EXPECT_EQ(AlignedLineX(100, 300, 50, TextAlign::Right), 350);
    // A line wider than the box (one long character) sticks out evenly or to the left.
    EXPECT_EQ(AlignedLineX(100, 10, 30, TextAlign::Center), 90);
    EXPECT_EQ(AlignedLineX(100, 10, 30, TextAlign::Right), 80);
    EXPECT_EQ(AlignedLineX(INT_MAX, INT_MAX, 0, TextAlign::Right), INT_MAX);
    EXPECT_EQ(AlignedLineX(INT_MIN, 0, INT_MAX, TextAlign::Right), INT_MIN);
}

// With kerning, a line is as wide as the cursor measures it alone, so a
// box's lines fit their box and align as DrawText will draw them. The
// built-in face at 32 pixels, kerning on: its kern table moves "AV" and "To".
TEST(TextWrapTest, KernedLinesAreAsWideAsTheCursorMeasuresThem)
{
    BakedFont baked;
    ASSERT_TRUE(BakeFont(defaultFontData, defaultFontSize, 32, 32, 224, baked));
    FontFace face;
    ASSERT_TRUE(face.Open(defaultFontData, defaultFontSize, 32));
    GlyphTable table;
    table.SetLatin(baked.glyphs);
    table.SetFace(&face);
    table.SetLineMetrics(32, baked.baseline);
    table.SetKerning(true);
    const auto measure = [&](std::wstring_view line) {
        TextCursor cursor(line, table);
        while (cursor.Next()) {}
        return cursor.GetMaxWidth();
    };
    const auto advance = [&](wchar_t c) { return table.Advance(static_cast<char32_t>(c)); };
    const auto kerning = [&](wchar_t a, wchar_t b) {
        return table.Kerning(static_cast<char32_t>(a), static_cast<char32_t>(b));
    };

    // The kerning is real: kerned text is narrower than its advances.
    int advances = 0;
    for (const wchar_t c : std::wstring(L"AVATAR")) advances += advance(c);
    ASSERT_LT(measure(L"AVATAR"), advances);

    const std::wstring texts[] = {
        L"AVATAR To Wa Ty AV AV AV To\tTo yo Yo",
        L"AVAVAVAVAVAVAVAVAV",  // one long word, broken inside
        L"\u03a9AV \u20acTo W\u00e4 \u0416\u0416 Av\nAVA To\n\nV",
    };
    std::vector<TextLine> lines;
    for (const std::wstring& text : texts)
        for (int width = 0; width < 700; width += 7) {
            WrapText(text, width, advance, lines, kerning);
            for (const TextLine& line : lines) {
                const std::wstring_view shown = std::wstring_view(text).substr(line.begin, line.end - line.begin);
                ASSERT_EQ(line.width, measure(shown)) << "width " << width << " line from " << line.begin;
                // Wider than the box only as a single character.
                if (shown.size() > 1) {
                    ASSERT_LE(line.width, std::max(width, 0)) << "width " << width;
                }
            }
        }
}

}  // namespace
