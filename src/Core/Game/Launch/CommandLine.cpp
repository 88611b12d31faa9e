#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace Tarn {

namespace {

bool ParseFrameCount(std::string_view text, int& frames)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frames);
    return error == std::errc() && stop == end && frames > 0;
}

bool ParseSeconds(std::string_view text, double& seconds)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && stop == end && std::isfinite(seconds) && seconds > 0;
}

// Stores a file name option; an empty name is refused.
template <std::string RunOptions::*field>
bool StoreFileName(CommandLine& line, std::string_view value)
{
    line.options.*field = value;
    return !value.empty();
}

// Whether a fused program takes an option, and from where. Options for
// testing the shipped file are taken; the others are words of the game's own.
// A player's words never write or replace a file, nor replace the player's
// own input: those options come only from TARN_TEST_OPTIONS, which nobody
// types by accident.
enum class FusedUse { notTaken, fromCommandLine, fromTestOptions };

// One command-line option: what it is called, what it takes, what it does and
// how it is explained. Parsing and the usage text both read this table, so an
// option cannot be accepted without being documented, or the other way round.
struct Option {
    std::string_view name;
    std::string_view alias;     // a short spelling, or empty
    std::string_view argument;  // the value's name in the usage text; empty: takes none
    std::string_view help;      // lines after the first are indented under it
    // Stores the value (nullptr when it takes none); false when it is not usable.
    bool (*apply)(CommandLine& line, std::string_view value);
    std::string_view refusal;  // the error when apply refuses, or the value is missing
    FusedUse fused;
};

constexpr Option options[] = {
    {"--frames", "", "N", "run N frames (Update and Draw N times each), then quit\nas if the window had been closed",
     [](CommandLine& line, std::string_view value) { return ParseFrameCount(value, line.options.frameLimit); },
     "--frames needs a whole number of frames greater than 0", FusedUse::fromCommandLine},
    {"--exit-on-error", "", "", "after a script error, print it and exit with code 2",
     [](CommandLine& line, std::string_view) { return line.options.exitOnError = true; }, "",
     FusedUse::fromCommandLine},
    {"--screenshot", "", "FILE", "when the program ends, save the last presented frame\nas a PNG",
     StoreFileName<&RunOptions::screenshot>, "--screenshot needs a file name", FusedUse::fromTestOptions},
    {"--fixed-dt", "", "S",
     "every Update receives exactly S seconds as dt: with\n--frames and --screenshot, runs repeat exactly",
     [](CommandLine& line, std::string_view value) { return ParseSeconds(value, line.options.fixedDt); },
     "--fixed-dt needs a number of seconds greater than 0", FusedUse::fromCommandLine},
    {"--unpaced", "", "", "never sleep between frames: an idle game runs as many\nframes as it can (benchmarks)",
     [](CommandLine& line, std::string_view) { return line.options.unpaced = true; }, "", FusedUse::fromCommandLine},
    {"--dev", "", "",
     "developer mode: reload the game when its files change, a\nreadable error view, warnings on the standard "
     "error\nstream, a stats overlay (F12)",
     [](CommandLine& line, std::string_view) { return line.options.developerMode = true; }, "", FusedUse::notTaken},
    {"--record", "", "FILE", "write every input event the game receives, with its\nframe, into FILE",
     StoreFileName<&RunOptions::recordFile>, "--record needs a file name", FusedUse::fromTestOptions},
    {"--replay", "", "FILE",
     "play the input recorded in FILE instead of the window's\n(with --fixed-dt, --frames and --screenshot: a test)",
     StoreFileName<&RunOptions::replayFile>, "--replay needs a file name", FusedUse::fromTestOptions},
    {"--help", "-h", "", "show this text",
     [](CommandLine& line, std::string_view) {
         line.action = CommandLine::Action::Help;
         return true;
     },
     "", FusedUse::notTaken},
    {"--version", "", "", "show the version",
     [](CommandLine& line, std::string_view) {
         line.action = CommandLine::Action::Version;
         return true;
     },
     "", FusedUse::notTaken},
};

const Option* FindOption(std::string_view word)
{
    for (const Option& option : options)
        if (word == option.name || (!option.alias.empty() && word == option.alias)) return &option;
    return nullptr;
}

std::string MakeUsage()
{
    constexpr std::size_t helpColumn = 20;
    std::string text = "Usage: tarn [options] [script | folder | archive] [arguments...]\n"
                       "\n"
                       "Runs a Tarn game. With no script, runs main.lua in the working folder;\n"
                       "with a folder, changes into it and runs its main.lua; with an archive\n"
                       "(game.pak), changes into the archive's folder, adds the archive and runs\n"
                       "its main.lua. The game reads its arguments from the table arg.\n"
                       "\n"
                       "Options (only before the script):\n";
    auto addRow = [&](std::string_view left, std::string_view help) {
        std::string row = "  ";
        row += left;
        row.resize(helpColumn - 1, ' ');
        text += row;
        text += ' ';
        for (char c : help) {
            text += c;
            if (c == '\n') text.append(helpColumn, ' ');
        }
        text += '\n';
    };
    for (const Option& option : options) {
        std::string left(option.name);
        if (!option.argument.empty()) (left += ' ') += option.argument;
        addRow(left, option.help);
    }
    addRow("--", "end of options");
    text += "\n"
            "Exit codes: 0 the window was closed (also after a script error),\n"
            "1 the engine failed, 2 a script error with --exit-on-error.\n";
    return text;
}

}  // namespace

namespace {

// Applies one option whose value, if it takes one, is next (nullptr when
// the words ran out); false, with the reason, when it is not usable.
bool Apply(CommandLine& line, const Option& option, const char* next, bool& tookValue)
{
    std::string_view value;
    tookValue = !option.argument.empty();
    if (tookValue) {
        if (next == nullptr) return false;
        value = next;
    }
    return option.apply(line, value);
}

void Refuse(CommandLine& line, std::string error)
{
    line.action = CommandLine::Action::Fail;
    line.error = std::move(error);
}

// The words of TARN_TEST_OPTIONS, separated by spaces and tabs.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

void ParseTestOptions(CommandLine& line, std::string_view testOptions)
{
    const std::vector<std::string> words = SplitWords(testOptions);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Option* option = FindOption(words[i]);
        if (option == nullptr || option->fused == FusedUse::notTaken) {
            Refuse(line, "TARN_TEST_OPTIONS: " + words[i] + " is not an option for testing a game");
            return;
        }
        bool tookValue = false;
        if (!Apply(line, *option, i + 1 < words.size() ? words[i + 1].c_str() : nullptr, tookValue)) {
            Refuse(line, "TARN_TEST_OPTIONS: " + std::string(option->refusal));
            return;
        }
        if (tookValue) ++i;
    }
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv, bool fusedGame, std::string_view testOptions)
{
    CommandLine line;
    line.args.emplace_back(argc > 0 ? argv[0] : "tarn");
    if (fusedGame) {
        ParseTestOptions(line, testOptions);
        if (line.action != Action::Run) return line;
    }
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word.size() < 2 || word[0] != '-') break;
        const Option* option = FindOption(word);
        // A player's words go to the game, whatever they look like.
        if (fusedGame && (!option || option->fused != FusedUse::fromCommandLine)) break;
        if (!option) {
            Refuse(line, "unknown option " + std::string(word));
            return line;
        }
        bool tookValue = false;
        if (!Apply(line, *option, i + 1 < argc ? argv[i + 1] : nullptr, tookValue)) {
            Refuse(line, std::string(option->refusal));
            return line;
        }
        if (tookValue) ++i;
        if (line.action != Action::Run) return line;
    }
    if (fusedGame) line.args.push_back(line.args.front());
    for (; i < argc; ++i) line.args.emplace_back(argv[i]);
    if (!fusedGame && line.args.size() >= 2) line.options.entryScript = line.args[1];
    return line;
}

const std::string& CommandLine::Usage()
{
    static const std::string usage = MakeUsage();
    return usage;
}

const char* CommandLine::Version() { return "tarn " TARN_VERSION; }

}  // namespace Tarn
