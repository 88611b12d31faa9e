#include "WideText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using Tarn::WidenText;

TEST(WideTextTest, MultibyteLocaleFallsBackToBytes)
{
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(WidenText("a\xc3\xa9"), std::wstring(L"a\u00e9"));  // valid UTF-8 reads as UTF-8
    EXPECT_EQ(WidenText("a\xe9z"), std::wstring(L"a\u00e9z"));    // invalid: one code per byte
    EXPECT_EQ(WidenText("\xc3"), std::wstring(L"\u00c3"));        // cut short: the same
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(WidenText("a\xe9z"), std::wstring(L"a\u00e9z"));
    EXPECT_EQ(WidenText(std::string("a\0b", 3)), std::wstring(L"a"));
}

}  // namespace
