/*
 * Tests TypedText, which collects typed characters as UTF-8. Typed feeds code points through
 * Append and reads the bytes back through View. One table covers one- to four-byte encodings and
 * the code points Append must drop: controls, Delete, zero, surrogates and values past U+10FFFF.
 * The other test fills the buffer and checks that a character is added whole or not at all, and
 * that Clear makes it reusable.
 */
#include "TypedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tarn::TypedText;

// A fresh TypedText per call, so rows of the table share no state.
std::string Typed(const std::vector<char32_t>& characters)
{
    TypedText text;
    for (const char32_t c : characters) text.Append(c);
    return std::string(text.View());
}

TEST(TypedTextTest, EncodesUtf8AndLeavesOutControlCharacters)
{
    const struct {
        const char* what;
        std::vector<char32_t> characters;
        std::string typed;
    } cases[] = {
        {"ASCII", {U'H', U'i', U' ', U'!', U'~'}, "Hi !~"},
        {"two bytes", {U'é', U'ß'}, "\xC3\xA9\xC3\x9F"},
        {"three bytes", {U'€', U'日'}, "\xE2\x82\xAC\xE6\x97\xA5"},
        {"four bytes", {U'\U0001F600'}, "\xF0\x9F\x98\x80"},
        {"the ends of each length",
         {0x7E, 0xA0, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
         "\x7E\xC2\xA0\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"Backspace, Tab, Return, Escape, Delete", {U'a', 8, 9, 13, 10, 27, 127, U'b'}, "ab"},
        {"C1 controls", {0x80, 0x85, 0x9F}, ""},
        {"the zero character", {0, U'x'}, "x"},
        {"surrogates", {0xD800, 0xDBFF, 0xDC00, 0xDFFF}, ""},
        {"past Unicode", {0x110000, 0xFFFFFFFF}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Typed(c.characters), c.typed) << c.what;
}

TEST(TypedTextTest, AFloodStopsAtTheCapacityWithoutSplittingACharacter)
{
    TypedText text;
    // 341 three-byte characters fill 1023 bytes; the next one does not fit,
    // but a one-byte character still does.
    for (int i = 0; i < 341; ++i) text.Append(U'€');
    EXPECT_EQ(text.View().size(), 1023u);
    text.Append(U'€');
    EXPECT_EQ(text.View().size(), 1023u);
    text.Append(U'a');
    // The one byte takes the size from 1023 to capacity, so this test pins capacity at 1024.
    EXPECT_EQ(text.View().size(), TypedText::capacity);
    for (int i = 0; i < 100000; ++i) text.Append(U'a');
    EXPECT_EQ(text.View().size(), TypedText::capacity);
    // The full buffer still ends on a whole one-byte character.
    EXPECT_EQ(text.View().back(), 'a');
    text.Clear();
    EXPECT_EQ(text.View(), "");
    text.Append(U'z');
    EXPECT_EQ(text.View(), "z");
}

}  // namespace
