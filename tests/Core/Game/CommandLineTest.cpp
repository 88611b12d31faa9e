/*
 * Checks CommandLine::Parse in full: plain options and their refusals, the entry script, developer
 * options, --fixed-dt, and the fused mode chosen by the third argument. In fused mode no word
 * names a script. The program stands in the script slot, only leading test options are taken, and
 * the first other word goes to the game untouched along with every word after it. A fourth
 * argument holds test options that are read before the command line, so command-line values win.
 * That string is read only in fused mode, and its mistakes carry a TARN_TEST_OPTIONS prefix.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tarn::CommandLine;

CommandLine Parse(std::vector<const char*> argv)
{
    // Parse treats argv[0] as the program name, so the cases list only the words after it.
    argv.insert(argv.begin(), "tarn");
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, OptionsOnlyBeforeTheScript)
{
    // The second --frames comes after the script, so it belongs to the script and its value "x" is
    // never checked.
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

TEST(CommandLineTest, EntryScriptIsTheNamedOneOrMainLua)
{
    EXPECT_EQ(Parse({}).options.entryScript, "main.lua");
    // The first non-option word becomes the entry script; without one it stays main.lua, and later
    // words do not change it.
    EXPECT_EQ(Parse({"--frames", "1", "game/start.lua", "x"}).options.entryScript, "game/start.lua");
}

TEST(CommandLineTest, DeveloperModeRecordAndReplay)
{
    const CommandLine line = Parse({"--dev", "--record", "out.input", "--replay", "in.input", "game.lua"});
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_TRUE(line.options.developerMode);
    EXPECT_EQ(line.options.recordFile, "out.input");
    EXPECT_EQ(line.options.replayFile, "in.input");
    EXPECT_FALSE(Parse({"game.lua"}).options.developerMode);
    for (const char* option : {"--record", "--replay"}) {
        // An empty word after --record or --replay is refused exactly as a missing one is.
        for (const std::vector<const char*>& words : {std::vector<const char*>{option}, {option, ""}}) {
            const CommandLine bad = Parse(words);
            EXPECT_EQ(bad.action, CommandLine::Action::Fail) << option;
            EXPECT_EQ(bad.error, std::string(option) + " needs a file name");
        }
    }
}

TEST(CommandLineTest, FixedDtInSeconds)
{
    EXPECT_EQ(Parse({}).options.fixedDt, 0.0);
    EXPECT_EQ(Parse({"--fixed-dt", "0.02", "game.lua"}).options.fixedDt, 0.02);
    EXPECT_EQ(Parse({"--fixed-dt", "2"}).options.fixedDt, 2.0);
    // Only a finite number above 0 with nothing after it is taken. Zero, negatives, words, a unit
    // suffix, infinity, NaN, a value too large for a double and an empty word all give the same
    // message.
    for (const char* bad : {"0", "-0.5", "x", "0.5s", "inf", "nan", "1e999", ""}) {
        const CommandLine line = Parse({"--fixed-dt", bad});
        EXPECT_EQ(line.action, CommandLine::Action::Fail) << bad;
        EXPECT_EQ(line.error, "--fixed-dt needs a number of seconds greater than 0");
    }
    EXPECT_EQ(Parse({"--fixed-dt"}).action, CommandLine::Action::Fail);
}

TEST(CommandLineTest, FusedGameTakesEveryWordAfterTheOptions)
{
    std::vector<const char*> argv = {"./mygame", "--frames", "2", "level.lua", "--fixed-dt"};
    // The third argument selects fused mode. "level.lua" is therefore not taken as a script, and
    // the trailing --fixed-dt, which lacks a value, is passed on rather than refused.
    const CommandLine line = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), true);
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.options.frameLimit, 2);
    // The program stands where a script would be named: it is arg[0].
    EXPECT_EQ(line.args, (std::vector<std::string>{"./mygame", "./mygame", "level.lua", "--fixed-dt"}));
    EXPECT_EQ(line.options.entryScript, "main.lua");
}

TEST(CommandLineTest, FusedGamePassesEveryWordItDoesNotTestWithToTheGame)
{
    // In these cases the only words taken as test options are --frames with a value and a leading
    // --. --help, --version, -h, --record, --screenshot, --replay and unknown words end the
    // options, and every later --frames goes to the game with them.
    const struct {
        std::vector<const char*> words;
        int frames;
        std::vector<std::string> gameWords;
    } cases[] = {
        {{"--seed", "1"}, 0, {"--seed", "1"}},
        {{"--frames", "2", "--seed", "1", "--frames", "3"}, 2, {"--seed", "1", "--frames", "3"}},
        {{"--help"}, 0, {"--help"}},
        {{"-h", "--version"}, 0, {"-h", "--version"}},
        {{"--version"}, 0, {"--version"}},
        {{"-x"}, 0, {"-x"}},
        {{"--frames", "2", "--", "--frames", "1"}, 2, {"--frames", "1"}},
        // Options that write files or replace the player's input are the game's words too.
        {{"--record", "notes.txt"}, 0, {"--record", "notes.txt"}},
        {{"--frames", "2", "--screenshot", "shot.png"}, 2, {"--screenshot", "shot.png"}},
        {{"--replay", "x.input", "--frames", "2"}, 0, {"--replay", "x.input", "--frames", "2"}},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = c.words;
        argv.insert(argv.begin(), "./mygame");
        const CommandLine line = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), true);
        EXPECT_EQ(line.action, CommandLine::Action::Run) << c.words.front();
        EXPECT_EQ(line.options.frameLimit, c.frames) << c.words.front();
        // The program appears twice at the front of args: once as the program name and once in the
        // script slot.
        std::vector<std::string> args = {"./mygame", "./mygame"};
        args.insert(args.end(), c.gameWords.begin(), c.gameWords.end());
        EXPECT_EQ(line.args, args) << c.words.front();
    }
    // A test option with a bad value is still a mistake.
    std::vector<const char*> argv = {"./mygame", "--frames", "x"};
    // --frames is a test option even in fused mode, so a bad value for it is refused rather than
    // passed on.
    EXPECT_EQ(CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), true).action, CommandLine::Action::Fail);
}

// A fused program takes every option for testing it from TARN_TEST_OPTIONS,
// before the command line's; anything else there is a mistake.
TEST(CommandLineTest, FusedGameTakesTestOptionsFromTheEnvironment)
{
    std::vector<const char*> argv = {"./mygame", "--frames", "3", "--record", "x"};
    // Words here are split on runs of spaces and tabs, and a trailing space is tolerated.
    // --screenshot, --record and --replay are accepted from this string even though the fused
    // command line passes them to the game.
    const CommandLine line = CommandLine::Parse(
        static_cast<int>(argv.size()), argv.data(), true,
        "--frames 2 --exit-on-error\t--fixed-dt 0.5  --screenshot shot.png --record r.input --replay p.input ");
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.frameLimit, 3) << "the command line comes after";
    EXPECT_TRUE(line.options.exitOnError);
    EXPECT_EQ(line.options.fixedDt, 0.5);
    EXPECT_EQ(line.options.screenshot, "shot.png");
    EXPECT_EQ(line.options.recordFile, "r.input");
    EXPECT_EQ(line.options.replayFile, "p.input");
    // The command line's --record x is not a test option in fused mode, so it reaches the game
    // while the environment's --record sets recordFile.
    EXPECT_EQ(line.args, (std::vector<std::string>{"./mygame", "./mygame", "--record", "x"}));

    const struct {
        const char* options;
        const char* error;
    } mistakes[] = {
        {"--dev", "TARN_TEST_OPTIONS: --dev is not an option for testing a game"},
        {"--help", "TARN_TEST_OPTIONS: --help is not an option for testing a game"},
        {"shot.png", "TARN_TEST_OPTIONS: shot.png is not an option for testing a game"},
        {"--screenshot", "TARN_TEST_OPTIONS: --screenshot needs a file name"},
        {"--frames 0", "TARN_TEST_OPTIONS: --frames needs a whole number of frames greater than 0"},
    };
    for (const auto& c : mistakes) {
        // argc is 1, so only the program name is parsed and each error comes from the option
        // string alone.
        const CommandLine wrong = CommandLine::Parse(1, argv.data(), true, c.options);
        EXPECT_EQ(wrong.action, CommandLine::Action::Fail) << c.options;
        EXPECT_EQ(wrong.error, c.error);
    }
    // Only a fused program reads them.
    std::vector<const char*> plain = {"tarn", "game.lua"};
    // With fused mode off the string is ignored and frameLimit stays at its default of 0.
    EXPECT_EQ(CommandLine::Parse(2, plain.data(), false, "--frames 2").options.frameLimit, 0);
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

TEST(CommandLineTest, EveryOptionInTheUsageIsAccepted)
{
    // Each usage row is read as a name and an optional value word. The name is then parsed alone,
    // or with a sample value, and any result but Fail passes.
    const std::string& usage = CommandLine::Usage();
    // Rows "  --name VALUE  help" (std::regex trips GCC 12's uninitialised-use
    // warning in the sanitizer build).
    std::istringstream lines(usage);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        std::string name, value;
        row >> name >> value;
        // Rows that do not start with two spaces and a dash pair are prose, and the bare -- row is
        // skipped.
        if (line.rfind("  --", 0) != 0 || name == "--") continue;
        ++rows;
        std::vector<const char*> words = {name.c_str()};
        // An all-capital second word is a value placeholder, so a value the option accepts is
        // supplied: 0.5 seconds, 2 frames, or a file name for the rest.
        if (!value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            words.push_back(name == "--fixed-dt" ? "0.5" : name == "--frames" ? "2" : "x.png");
        EXPECT_NE(Parse(words).action, CommandLine::Action::Fail) << name;
    }
    // At least six rows must be found, so a usage text whose rows no longer match this shape
    // cannot pass by checking nothing.
    EXPECT_GE(rows, 6);
}

}  // namespace
