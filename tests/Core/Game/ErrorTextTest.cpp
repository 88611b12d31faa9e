/*
 * Checks ShownErrorText, which turns a failure message into the wide text shown on screen, bounded
 * by ErrorTextLimits. A message within the limits comes out just as WidenText would give it.
 * Longer lines are cut and end in "...", and lines past the limit are replaced by a count of what
 * was left out, so even a 30 MB message yields about a screenful.
 */
#include "ErrorText.h"

#include "WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Tarn::ErrorTextLimits;
using Tarn::ShownErrorText;

TEST(ErrorTextTest, AScreenfulIsShownWhole)
{
    for (const std::string& message :
         {std::string(), std::string("main.lua:1: boom\nstack traceback:\n\t[C]: in function 'error'\n"),
          std::string("\xe9t\xe9"), std::string(ErrorTextLimits::columns, 'w'),
          std::string(ErrorTextLimits::lines - 1, '\n')})
        EXPECT_EQ(ShownErrorText(message), Tarn::WidenText(message)) << message.size();
    // The length is passed explicitly so the zero byte is kept in the string; the shown text stops
    // at it.
    EXPECT_EQ(ShownErrorText(std::string("before\0after\nmore", 17)), L"before");
}

TEST(ErrorTextTest, LongLinesAndManyLinesAreCut)
{
    const std::string wide(ErrorTextLimits::columns + 1, 'w');
    // A line one character too wide keeps exactly columns characters followed by "...", and the
    // lines around it are untouched.
    EXPECT_EQ(ShownErrorText("a\n" + wide + "\nb"), L"a\n" + std::wstring(ErrorTextLimits::columns, L'w') + L"...\nb");

    std::string tall;
    for (int i = 0; i < 1000; ++i) tall += "line " + std::to_string(i) + "\n";
    const std::wstring shown = ShownErrorText(tall);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L'\n'), static_cast<long>(ErrorTextLimits::lines));
    EXPECT_EQ(shown.substr(0, 14), L"line 0\nline 1\n");
    // 1000 lines and the empty one after the last line feed.
    EXPECT_EQ(shown.substr(shown.rfind(L'\n') + 1), L"... 801 more lines on the standard error stream");
}

// What the screen lays out stays a screenful however long the message: a
// 30 MB message of either shape.
TEST(ErrorTextTest, HugeMessagesGiveAScreenful)
{
    // Each shown line is at most columns characters plus three dots and a line feed. The extra 100
    // allows for the closing count line.
    const std::size_t most = ErrorTextLimits::lines * (ErrorTextLimits::columns + 4) + 100;
    EXPECT_LE(ShownErrorText(std::string(30 << 20, 'x')).size(), most);
    EXPECT_LE(ShownErrorText(std::string(30 << 20, '\n')).size(), most);
    std::string mixed;
    while (mixed.size() < (30u << 20)) mixed += std::string(70000, 'y') + "\n";
    EXPECT_LE(ShownErrorText(mixed).size(), most);
}

}  // namespace
