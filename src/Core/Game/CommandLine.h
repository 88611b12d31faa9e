#pragma once
// The command line: tarn [options] [script | folder] [script arguments...]

#include "RunOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

struct CommandLine {
    enum class Action { Run, Help, Version, Fail };

    Action action = Action::Run;
    std::string error;  // what was wrong, for Action::Fail
    RunOptions options;
    // The game's arguments: the program path, then the script, folder or
    // archive as named (when one was) and whatever follows it, untouched.
    // A fused game names no script: the program itself stands in its place.
    std::vector<std::string> args;

    // Options are recognised only before the script; "--" ends them.
    // fusedGame: the program carries its game, so every word after the
    // options is the game's, and so is the first word that is no option
    // for testing the game that a player's words may give (--frames,
    // --fixed-dt, --exit-on-error): --help, --version, unknown words and
    // the options that write files or replace the player's input included.
    // Those (--screenshot, --record, --replay) and the others come from
    // testOptions, the words of TARN_TEST_OPTIONS, read first; there a word
    // that is not an option for testing is a mistake.
    static CommandLine Parse(int argc, const char* const* argv, bool fusedGame = false,
                             std::string_view testOptions = {});

    static const std::string& Usage();
    static const char* Version();
};

}  // namespace Tarn
