/*
 * Checks CommandLine::Parse for a program that is not fused. Options are read only up to the first
 * word that is not one; that word and every word after it land in args behind the program name.
 * --help and --version choose their own action. A missing, zero, negative or partly numeric
 * --frames value, or an unknown option, gives Fail with a non-empty message.
 */
#include "Core/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tarn::CommandLine;

CommandLine Parse(std::vector<const char*> argv)
{
    // Parse treats argv[0] as the program name, so every case gets "tarn" in front.
    argv.insert(argv.begin(), "tarn");
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, OptionsOnlyBeforeTheScript)
{
    const CommandLine line = Parse({"--frames", "3", "--exit-on-error", "game.lua", "--frames", "x"});
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.options.frameLimit, 3);
    EXPECT_TRUE(line.options.exitOnError);
    EXPECT_EQ(line.args, (std::vector<std::string>{"tarn", "game.lua", "--frames", "x"}));
}

TEST(CommandLineTest, NoScriptKeepsOnlyTheProgram)
{
    const CommandLine line = Parse({});
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.args, (std::vector<std::string>{"tarn"}));
    EXPECT_EQ(line.options.frameLimit, 0);
}

TEST(CommandLineTest, DoubleDashEndsOptions)
{
    EXPECT_EQ(Parse({"--", "--help"}).args, (std::vector<std::string>{"tarn", "--help"}));
}

TEST(CommandLineTest, HelpVersionAndMistakes)
{
    EXPECT_EQ(Parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"--version"}).action, CommandLine::Action::Version);
    for (auto bad : std::vector<std::vector<const char*>>{
             {"--frames"}, {"--frames", "0"}, {"--frames", "-2"}, {"--frames", "3x"}, {"--bogus"}}) {
        const CommandLine line = Parse(bad);
        EXPECT_EQ(line.action, CommandLine::Action::Fail) << bad.front();
        EXPECT_FALSE(line.error.empty());
    }
}

}  // namespace
