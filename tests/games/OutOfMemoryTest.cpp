// A script that allocates until the process has no memory left ends as a
// script error, through the real binary under an address-space limit: "not
// enough memory" on the standard error stream, then exit code 2 or the error
// screen, never an engine failure. The limit leaves room for the window and
// the GL driver; filling it fast with megabyte strings first, then with small
// tables, leaves not even the few bytes that copying Lua's message takes.

#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

const char* const hog = R"(
local megabyte, kept = string.rep('x', 2 ^ 20), {}
function Init() end
function Update()
  -- The count first: long strings that differ only at their end hash alike.
  pcall(function() while true do kept[#kept + 1] = #kept .. megabyte end end)
  while true do hog = {hog} end
end
function Draw() end
)";

class OutOfMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
        game.Write("main.lua", hog);
    }

    TarnResult RunLimited(std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"--as=1200000000", TARN_BINARY};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(game.Path().string());
        // A bounded number of driver threads, whose stacks take address space.
        return RunProgram("/usr/bin/prlimit", arguments, ".", {{"LP_NUM_THREADS", "2"}});
    }

    TempFolder game;
};

TEST_F(OutOfMemoryTest, ExitOnErrorEndsWithTheScriptCode)
{
    const TarnResult r = RunLimited({"--exit-on-error", "--frames", "3"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err, "not enough memory\n");
}

TEST_F(OutOfMemoryTest, ErrorScreenShowsItWithTheScriptsMemoryFreed)
{
    const std::string shot = (game.Path() / "shot.png").string();
    const TarnResult r = RunLimited({"--frames", "3", "--screenshot", shot});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "not enough memory\n");
    const Screenshot screen = ReadPng(shot);
    ASSERT_FALSE(screen.rgba.empty()) << "no screenshot";
    EXPECT_EQ(screen.At(5, screen.height - 5), (std::array<int, 3>{228, 65, 69}));
}

}  // namespace
