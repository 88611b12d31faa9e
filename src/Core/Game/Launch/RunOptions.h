#pragma once
// Settings from the command line that change how the game loop runs.

#include <memory>
#include <string>

namespace Tarn {

struct InputRecording;

struct RunOptions {
    int frameLimit = 0;        // > 0: end the loop after this many frames
    bool exitOnError = false;  // a script failure ends the run at once
    std::string screenshot;    // where to save the last presented frame, if anywhere
    double fixedDt = 0;        // > 0: every Update receives exactly this dt (seconds)
    bool unpaced = false;      // never sleep between frames, not even idle ones (benchmarks)
    // The script the game starts with: the script named on the command line,
    // or main.lua (also for a folder, an archive or a fused game).
    std::string entryScript = "main.lua";
    // The game's folder, archive or program name: where its saves go unless
    // it names another identity.
    std::string gameName;
    bool developerMode = false;  // live reload, the developer error view, warnings, the stats overlay
    std::string recordFile;      // where to record the input the game receives, if anywhere
    std::string replayFile;      // the recording to play instead of the window's input, if any
    // The replay file as read by OpenInputFiles (InputFiles.h).
    std::shared_ptr<const InputRecording> replay;
};

}  // namespace Tarn
