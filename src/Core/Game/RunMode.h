#pragma once
// What a run does besides playing the game. A normal run does nothing more
// (PlayMode); developer mode (--dev) reloads changed files, shows failures in
// its error view, names missing callbacks and measures the frame
// (DeveloperMode). The game loop asks the one it has, and never which one
// it is.

#include "ErrorScreens.h"

#include <string>

class LuaState;

namespace Tarn {

class RunMode {
public:
    virtual ~RunMode() = default;

    // Between frames: true when a change to the game's files asks for the
    // game to restart (changed images, fonts and sounds load again at once).
    virtual bool RestartWanted() = 0;
    // Whether a failed script stays open after its failure, for the
    // Reloading hook of its next start, rather than being closed at once.
    virtual bool KeepsFailedScript() const = 0;
    // Shows a script failure in the open window until it closes (false) or
    // a change to the game's files asks for a restart (true).
    virtual bool ShowFailure(FrameLoop& frames, const std::string& message) = 0;
    // Whether the restart ShowFailure asked for starts afresh (the game's
    // Init gets no kept value); asked once per restart.
    virtual bool TakeFreshStart() = 0;
    // Whether the callbacks a script does not define are named: warned about
    // once the entry script ran, and as the failure of a call to one.
    virtual bool NamesMissingCallbacks() const = 0;

    // In each frame, once its events are in, before the game's Update.
    virtual void FrameStarted() = 0;
    // After the script's Draw, before its memory is measured.
    virtual void ScriptDrew(LuaState& lua) = 0;
    // Over what the game drew, before the frame is presented.
    virtual void DrawOverlay() = 0;
};

// A normal run.
class PlayMode final : public RunMode {
public:
    bool RestartWanted() override { return false; }
    bool KeepsFailedScript() const override { return false; }
    // The error screen, until the window closes.
    bool ShowFailure(FrameLoop& frames, const std::string& message) override
    {
        ShowErrorScreen(frames, message);
        return false;
    }
    bool TakeFreshStart() override { return false; }
    bool NamesMissingCallbacks() const override { return false; }
    void FrameStarted() override {}
    void ScriptDrew(LuaState&) override {}
    void DrawOverlay() override {}
};

}  // namespace Tarn
