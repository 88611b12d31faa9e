#pragma once
// Where the game to run lies, and getting the process ready for it: a script
// in the working folder, a folder, an archive (`tarn game.pak`), or an archive
// fused into the program itself (`tarn-pack fuse`).

#include "CommandLine.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tarn {

struct FusedGame {
    std::string folder;  // where the program lies; empty when unknown
    std::string name;    // the program's file name; empty when unknown
    std::uint64_t archiveStart = 0;
};

// The game appended to this very program, if there is one.
std::optional<FusedGame> FindFusedGame();

// Enters the game's folder (a folder named on the command line, the folder
// of a named archive, or the folder of a fused program), adds the game's
// archive to the file system and points the entry script at its main.lua.
// A screenshot path given by the user stays relative to where the user is.
// Names the game: the fused program's file name, the archive's without its
// extension, or the name of the game's folder (the script's for a script).
// False, with line.error set, when the folder cannot be entered.
bool EnterGame(CommandLine& line, const std::optional<FusedGame>& fused);

}  // namespace Tarn
