#pragma once
// Settings from the command line that change how the game loop runs.

#include <string>

namespace Tarn {

struct RunOptions {
    int frameLimit = 0;        // > 0: end the loop after this many frames
    bool exitOnError = false;  // a script failure ends the run at once
    std::string screenshot;    // where to save the last presented frame, if anywhere
};

}  // namespace Tarn
