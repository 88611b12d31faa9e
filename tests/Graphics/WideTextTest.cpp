// The text conversion: valid UTF-8 is read as UTF-8, any other bytes one
// code per byte, whatever the C library's locale says.

#include "WideText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using Tarn::WidenText;

struct Case {
    const char* what;
    std::string bytes;
    std::wstring codes;
};

const std::vector<Case> cases = {
    {"ASCII reads the same either way", "Score: 10\n\t!", L"Score: 10\n\t!"},
    {"two bytes", "\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9"},
    {"three bytes", "5 \xe2\x82\xac", L"5 \u20ac"},
    {"four bytes", "\xf0\x9f\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
    {"the edges of each length", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     std::wstring{0x80, 0x7FF, 0x800, 0xFFFF, static_cast<wchar_t>(0x10000), static_cast<wchar_t>(0x10FFFF)}},
    {"a zero byte ends the text",
     std::string("\xce\xa9"
                 "a\0\xe9",
                 5),
     L"\u03a9a"},
    {"what follows a zero byte does not count", std::string("\xe9\0\xc3\xa9", 4), L"\u00e9"},
    // Not valid: every byte is one code, the valid sequences included.
    {"a Latin-1 byte", "caf\xe9", L"caf\u00e9"},
    {"Latin-1 next to valid UTF-8", "\xc3\xa9\xe9", L"\u00c3\u00a9\u00e9"},
    {"a sequence cut short", "a\xe2\x82", L"a\u00e2\u0082"},
    {"a continuation byte alone", "\x80z", L"\u0080z"},
    {"an overlong slash", "\xc0\xaf", L"\u00c0\u00af"},
    {"an overlong three-byte form", "\xe0\x80\xaf", L"\u00e0\u0080\u00af"},
    {"an overlong four-byte form", "\xf0\x80\x80\xaf", L"\u00f0\u0080\u0080\u00af"},
    {"a surrogate", "\xed\xa0\x80", L"\u00ed\u00a0\u0080"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", L"\u00f4\u0090\u0080\u0080"},
    {"a lead byte no sequence has", "\xff\xfe", L"\u00ff\u00fe"},
    {"a lead byte followed by ASCII", "\xc3(", L"\u00c3("},
};

TEST(WideTextTest, ValidUtf8IsDecodedOtherBytesAreLatin1)
{
    std::wstring out = L"left over from before";
    for (const Case& c : cases) {
        WidenText(c.bytes, out);
        EXPECT_EQ(out, c.codes) << c.what;
    }
    EXPECT_EQ(WidenText(""), L"");
}

TEST(WideTextTest, TheLocaleChangesNothing)
{
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
        for (const Case& c : cases) EXPECT_EQ(WidenText(c.bytes), c.codes) << c.what << " in " << locale;
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
