/*
 * Checks that Tarn::XOR flips each byte with one key, keeps embedded zero bytes and the length,
 * and undoes itself when applied twice.
 */
#include "TarnFunctions.h"

#include <gtest/gtest.h>

namespace {

TEST(XorTest, FlipsEveryByteWithTheKey)
{
    using namespace std::string_literals;
    // 'a' is 0x61, and 0x61 ^ 1 gives 0x60, which is '`'.
    EXPECT_EQ(Tarn::XOR("ab"s, 1), "`c"s);
    EXPECT_EQ(Tarn::XOR(""s, 0x55), ""s);
    EXPECT_EQ(Tarn::XOR("a\0b"s, 0), "a\0b"s);
    EXPECT_EQ(Tarn::XOR("\0\0"s, static_cast<char>(0xFF)), "\xFF\xFF"s);
    const std::string text = "any \0 bytes \xFE"s;
    EXPECT_EQ(Tarn::XOR(Tarn::XOR(text, 0x5A), 0x5A), text);
}

}  // namespace
