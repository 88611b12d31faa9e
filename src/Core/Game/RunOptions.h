#pragma once
// Settings from the command line that change how the game loop runs.

#include <string>

namespace Tarn {

struct RunOptions {
    int frameLimit = 0;        // > 0: end the loop after this many frames
    bool exitOnError = false;  // a script failure ends the run at once
    std::string screenshot;    // where to save the last presented frame, if anywhere
    double fixedDt = 0;        // > 0: every Update receives exactly this dt (seconds)
    // The script the game starts with: the script named on the command line,
    // or main.lua (also for a folder, an archive or a fused game).
    std::string entryScript = "main.lua";
    // The game's folder, archive or program name: where its saves go unless
    // it names another identity.
    std::string gameName;
};

}  // namespace Tarn
