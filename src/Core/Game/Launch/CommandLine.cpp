#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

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
    // Whether a fused program takes it too: the options for testing the
    // shipped file do; there the others are words of the game's own.
    bool forFusedGames;
};

constexpr Option options[] = {
    {"--frames", "", "N", "run N frames (Update and Draw N times each), then quit\nas if the window had been closed",
     [](CommandLine& line, std::string_view value) { return ParseFrameCount(value, line.options.frameLimit); },
     "--frames needs a whole number of frames greater than 0", true},
    {"--exit-on-error", "", "", "after a script error, print it and exit with code 2",
     [](CommandLine& line, std::string_view) { return line.options.exitOnError = true; }, "", true},
    {"--screenshot", "", "FILE", "when the program ends, save the last presented frame\nas a PNG",
     StoreFileName<&RunOptions::screenshot>, "--screenshot needs a file name", true},
    {"--fixed-dt", "", "S",
     "every Update receives exactly S seconds as dt: with\n--frames and --screenshot, runs repeat exactly",
     [](CommandLine& line, std::string_view value) { return ParseSeconds(value, line.options.fixedDt); },
     "--fixed-dt needs a number of seconds greater than 0", true},
    {"--dev", "", "",
     "developer mode: reload the game when its files change, a\nreadable error view, warnings on the standard "
     "error\nstream, a stats overlay (F12)",
     [](CommandLine& line, std::string_view) { return line.options.developerMode = true; }, "", false},
    {"--record", "", "FILE", "write every input event the game receives, with its\nframe, into FILE",
     StoreFileName<&RunOptions::recordFile>, "--record needs a file name", true},
    {"--replay", "", "FILE",
     "play the input recorded in FILE instead of the window's\n(with --fixed-dt, --frames and --screenshot: a test)",
     StoreFileName<&RunOptions::replayFile>, "--replay needs a file name", true},
    {"--help", "-h", "", "show this text",
     [](CommandLine& line, std::string_view) {
         line.action = CommandLine::Action::Help;
         return true;
     },
     "", false},
    {"--version", "", "", "show the version",
     [](CommandLine& line, std::string_view) {
         line.action = CommandLine::Action::Version;
         return true;
     },
     "", false},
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

CommandLine CommandLine::Parse(int argc, const char* const* argv, bool fusedGame)
{
    CommandLine line;
    line.args.emplace_back(argc > 0 ? argv[0] : "tarn");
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
        if (fusedGame && (!option || !option->forFusedGames)) break;
        if (!option) {
            line.action = Action::Fail;
            line.error = "unknown option " + std::string(word);
            return line;
        }
        std::string_view value;
        bool usable = true;
        if (!option->argument.empty()) {
            usable = i + 1 < argc;
            if (usable) value = argv[++i];
        }
        if (!usable || !option->apply(line, value)) {
            line.action = Action::Fail;
            line.error = option->refusal;
            return line;
        }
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
