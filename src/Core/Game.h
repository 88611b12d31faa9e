#pragma once
// The abstract game: owns the window (and, as they arrive, the modules) and
// runs the main loop. A concrete game supplies Init, Update and Draw.

#include "Core/Window.h"
#include "Graphics/Graphics.h"
#include "IO/IO.h"

#include <string>
#include <vector>

namespace Tarn {

// Settings from the command line that change how the loop runs.
struct RunOptions {
    int frameLimit = 0;        // > 0: end the loop after this many frames
    bool exitOnError = false;  // a script failure ends the run at once
    std::string screenshot;    // where to save the last presented frame, if anywhere
};

enum class RunResult { Closed, ScriptFailed };

class Game {
public:
    // args: the program path first, then the entry script and its arguments.
    Game(std::vector<std::string> args, RunOptions options);
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Init, then frames until the window closes. A script failure is written
    // to std::cerr and shown on the error screen (unless the options say to
    // exit on error); other exceptions pass through.
    RunResult Run();

protected:
    virtual void Init() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;

    std::vector<std::string> args;
    Window window;
    Graphics graphics;
    IO io;

private:
    // The red screen with the failure text, until the window closes (ErrorScreen.cpp).
    void ShowErrorScreen(const std::string& message);
    // Counts a finished frame; past the frame limit the window is asked to close.
    void CountFrame();

    RunOptions options;
    int framesRun = 0;
};

}  // namespace Tarn
