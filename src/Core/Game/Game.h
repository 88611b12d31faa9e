#pragma once
// The abstract game: owns the window and the script modules (all but AI,
// which the program entry owns so that it outlives the Lua state), lists
// them once, and runs the main loop. A concrete game supplies Init, Update
// and Draw.

#include "AI.h"
#include "Audio.h"
#include "FrameLoop.h"
#include "FramePacer.h"
#include "Graphics.h"
#include "IO.h"
#include "Input.h"
#include "InputChannel.h"
#include "RunMode.h"
#include "RunOptions.h"
#include "Window.h"
#include "WindowWatch.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace Tarn {

enum class RunResult { Closed, ScriptFailed };

class Game {
public:
    // ai: owned by the program entry, so that it outlives the game.
    // args: the program path first, then the entry script and its arguments.
    Game(AI& ai, std::vector<std::string> args, RunOptions options);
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
    // The window's callbacks, between frames, each only when the script has
    // it: the client area's new size; the focus won or lost; the player
    // asking to close the window, true when the game goes on instead.
    virtual void Resized(int width, int height) = 0;
    virtual void Focused(bool hasFocus) = 0;
    virtual bool Quitting() = 0;
    // After a script failure, before the error screen: the script is never
    // called again, so what it holds (its memory above all) can go.
    virtual void EndScript() = 0;
    // Developer mode, before Init runs again after a change: every module
    // forgets what the last run made (images, fonts, sounds, paths, the
    // archives it added).
    virtual void Restart();

    // Publishes every module into the table `Tarn`, in the list's order.
    void PublishModules(lua_State* L) const;

    // In construction order.
    std::vector<std::string> args;
    Window window;
    // The script modules the game owns.
    Graphics graphics;
    Input input;
    IO io;
    Audio audio;
    AI& ai;
    // The one list of script modules, in publishing order: publishing,
    // restarting and reloading go through it. A new module is a member above
    // and one entry here.
    const std::array<IScriptModule*, 5> modules{&ai, &graphics, &input, &io, &audio};
    const RunOptions options;
    // Between the window and the game: window events or a replay, and the
    // recorder; what the window callbacks hear of them.
    WindowWatch windowWatch{input};
    InputChannel inputChannel{windowWatch, options};
    FrameLoop frames{window, inputChannel, options.frameLimit};
    FramePacer pacer{options};
    // A normal run's, or developer mode's.
    const std::unique_ptr<RunMode> mode;

private:
    // One run of the script: Init, then frames until the window closes or a
    // failure has been shown. True when a change to the game's files asks
    // for a restart (developer mode); result says how the run ended.
    bool Play(RunResult& result);
    // One frame of the game: events, the window callbacks, Update, Draw, present.
    void Frame();
    // Tells the script what its window went through in the frame's pump.
    void CallWindowCallbacks();
};

}  // namespace Tarn
