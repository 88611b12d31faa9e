// The program entry: parse the command line, build the game, run it.

#include "AI.h"
#include "CommandLine.h"
#include "GameLocation.h"
#include "InputChannel.h"
#include "ScriptedGame.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    using Tarn::CommandLine;
    const std::optional<Tarn::FusedGame> fused = Tarn::FindFusedGame();
    // A fused program takes its options that write files only from the
    // environment, never from a player's words (docs/archives.md).
    const char* testOptions = fused ? std::getenv("TARN_TEST_OPTIONS") : nullptr;
    CommandLine commandLine = CommandLine::Parse(argc, argv, fused.has_value(), testOptions ? testOptions : "");
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << CommandLine::Usage();
        return 0;
    case CommandLine::Action::Version:
        std::cout << CommandLine::Version() << std::endl;
        return 0;
    case CommandLine::Action::Fail:
        // A player of a fused game never sees tarn's usage: only a mistyped
        // test option gets here.
        std::cerr << (fused ? std::filesystem::path(argv[0]).filename().string() : "tarn") << ": " << commandLine.error
                  << "\n"
                  << (fused ? "" : CommandLine::Usage());
        return 1;
    case CommandLine::Action::Run:
        break;
    }
    // Input files first: their paths are the user's, relative to where tarn started.
    if (!Tarn::OpenInputFiles(commandLine.options, commandLine.error) || !Tarn::EnterGame(commandLine, fused)) {
        std::cerr << "tarn: " << commandLine.error << std::endl;
        return 1;
    }

    try {
        // The AI module outlives the game and its Lua state; its destruction
        // cancels and joins every path search still running.
        Tarn::AI ai;
        Tarn::ScriptedGame game(ai, commandLine.args, commandLine.options);
        const Tarn::RunResult result = game.Run();
        return result == Tarn::RunResult::ScriptFailed && commandLine.options.exitOnError ? 2 : 0;
    } catch (const std::exception& e) {
        std::cerr << "Unhandled exception : " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Unhandled exception : unknown exception" << std::endl;
    }
    return 1;
}
