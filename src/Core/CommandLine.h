#pragma once
// The command line: tarn [options] [script | folder] [script arguments...]

#include "Core/RunOptions.h"

#include <string>
#include <vector>

namespace Tarn {

struct CommandLine {
    enum class Action { Run, Help, Version, Fail };

    Action action = Action::Run;
    std::string error;  // what was wrong, for Action::Fail
    RunOptions options;
    // The game's arguments: the program path, then the entry script (when
    // one was named) and whatever follows it, untouched.
    std::vector<std::string> args;

    // Options are recognised only before the script; "--" ends them.
    static CommandLine Parse(int argc, const char* const* argv);

    // A folder as entry script: change into it and run its main.lua. Returns
    // false (with error set) when the folder cannot be entered.
    bool EnterGameFolder();

    static const char* Usage();
    static const char* Version();
};

}  // namespace Tarn
