#pragma once
// The abstract game: owns the window and the script modules (all but AI,
// which the program entry owns so that it outlives the Lua state) and runs
// the main loop. A concrete game supplies Init, Update and Draw.

#include "Audio.h"
#include "Graphics.h"
#include "IO.h"
#include "Input.h"
#include "InputChannel.h"
#include "Reloader.h"
#include "RunOptions.h"
#include "Window.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tarn {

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
    virtual void Update(double dt) = 0;  // seconds
    virtual void Draw() = 0;
    // After a script failure, before the error screen: the script is never
    // called again, so what it holds (its memory above all) can go.
    virtual void EndScript() = 0;
    // Developer mode, before Init runs again after a change: forgets what
    // the last run made (images, fonts, sounds, archives it added).
    virtual void Restart();

    std::vector<std::string> args;
    Window window;
    // The script modules the game owns; ScriptedGame::PublishModules lists
    // them in publishing order.
    Graphics graphics;
    Input input;
    IO io;
    Audio audio;

private:
    // One run of the script: Init, then frames until the window closes, a
    // failure is shown, or (developer mode) a change asks for a restart.
    RunResult Play();
    // The red screen with the failure text, until the window closes (ErrorScreen.cpp).
    void ShowErrorScreen(const std::string& message);
    // Counts a finished frame; past the frame limit the window is asked to close.
    void CountFrame();
    // Developer mode's error view (DeveloperErrorView.cpp): until the window
    // closes (false) or a file of the game changes (true).
    bool ShowDeveloperErrorView(const std::string& message);

    RunOptions options;
    // Between the window and the input module: window events or a replay.
    InputChannel inputChannel{input, options};
    int framesRun = 0;
    // Developer mode only.
    std::unique_ptr<Reloader> reloader;
    std::size_t startArchives = 0;  // the archives the game started with
    bool restartWanted = false;
};

}  // namespace Tarn
