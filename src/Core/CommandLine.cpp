/*
 * Reads the words before the script as options. Each option either sets a run option, ends parsing
 * with help, version or a failure, or takes the following word as its value. The first word that
 * is no option, or the word after "--", starts the game's own arguments, which are copied
 * untouched. Usage and Version supply the fixed texts for the help and version actions.
 */
#include "Core/CommandLine.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Tarn {

namespace {

// The whole text must be a number. from_chars takes no '+' or spaces, "12x" stops early so stop !=
// end rejects it, and "0" or "-3" parse but fail the > 0 test.
bool ParseFrameCount(const std::string& text, int& frames)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frames);
    return error == std::errc() && stop == end && frames > 0;
}

// from_chars reads "inf" and "nan" but isfinite refuses them, and "1e999" fails with a range
// error. For example, "0.016" gives 0.016 seconds.
bool ParseSeconds(const std::string& text, double& seconds)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && stop == end && std::isfinite(seconds) && seconds > 0;
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv, bool fusedGame)
{
    CommandLine line;
    // With argc 0 there is no program path, so a fixed name keeps args[0] present.
    line.args.emplace_back(argc > 0 ? argv[0] : "tarn");
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        // Skipping "--" makes the next word the script, even when it starts with '-'.
        if (option == "--") {
            ++i;
            break;
        }
        // A lone "-", or any word not starting with '-', is the script. It ends the options, with
        // i left on it.
        if (option.size() < 2 || option[0] != '-') break;
        if (option == "--help" || option == "-h") {
            line.action = Action::Help;
            return line;
        }
        if (option == "--version") {
            line.action = Action::Version;
            return line;
        }
        if (option == "--exit-on-error") {
            line.options.exitOnError = true;
        } else if (option == "--screenshot") {
            // An empty next word is refused rather than taken as a file name.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                line.action = Action::Fail;
                line.error = "--screenshot needs a file name";
                return line;
            }
            line.options.screenshot = argv[++i];
        } else if (option == "--frames") {
            // On success the value has already been written through the reference, and ++i then
            // steps over it.
            if (i + 1 >= argc || !ParseFrameCount(argv[i + 1], line.options.frameLimit)) {
                line.action = Action::Fail;
                line.error = "--frames needs a whole number of frames greater than 0";
                return line;
            }
            ++i;
        } else if (option == "--fixed-dt") {
            if (i + 1 >= argc || !ParseSeconds(argv[i + 1], line.options.fixedDt)) {
                line.action = Action::Fail;
                line.error = "--fixed-dt needs a number of seconds greater than 0";
                return line;
            }
            ++i;
        } else {
            line.action = Action::Fail;
            line.error = "unknown option " + option;
            return line;
        }
    }
    // A fused game gets its program path again in the script's place, so the game's own words
    // start at args[2], as they do after a named script.
    if (fusedGame) line.args.push_back(line.args.front());
    for (; i < argc; ++i) line.args.emplace_back(argv[i]);
    // entryScript is only set when a script word was given; otherwise it keeps its default.
    if (!fusedGame && line.args.size() >= 2) line.options.entryScript = line.args[1];
    return line;
}

const char* CommandLine::Usage()
{
    return "Usage: tarn [options] [script | folder | archive] [arguments...]\n"
           "\n"
           "Runs a Tarn game. With no script, runs main.lua in the working folder;\n"
           "with a folder, changes into it and runs its main.lua; with an archive\n"
           "(game.pak), changes into the archive's folder, adds the archive and runs\n"
           "its main.lua. The game reads its arguments from the table arg.\n"
           "\n"
           "Options (only before the script):\n"
           "  --frames N        run N frames (Update and Draw N times each), then quit\n"
           "                    as if the window had been closed\n"
           "  --exit-on-error   after a script error, print it and exit with code 2\n"
           "  --screenshot FILE when the program ends, save the last presented frame\n"
           "                    as a PNG\n"
           "  --fixed-dt S      every Update receives exactly S seconds as dt: with\n"
           "                    --frames and --screenshot, runs repeat exactly\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "  --                end of options\n"
           "\n"
           "Exit codes: 0 the window was closed (also after a script error),\n"
           "1 the engine failed, 2 a script error with --exit-on-error.\n";
}

// TARN_VERSION must be a string literal, since it is joined to "tarn " at compile time.
const char* CommandLine::Version() { return "tarn " TARN_VERSION; }

}  // namespace Tarn
