#pragma once
// Developer mode (--dev): live reload, the developer error view, warnings,
// and the stats overlay (F12).
//
// Between frames it asks whether the game's files changed (GameWatcher):
// every module loads again what came from the changed files, under the same
// handles; any change no module took (a script, a data file, an archive)
// asks for the game to restart. A failure shows the developer error view,
// which restarts the game at the next change.

#include "GameWatcher.h"
#include "IScriptModule.h"
#include "RunMode.h"
#include "StatsOverlay.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tarn {

class Graphics;
class Input;
class Window;
struct RunOptions;

class DeveloperMode final : public RunMode {
public:
    // Turns the warnings on and starts watching the working folder, the
    // game's; the files the run itself writes (options' recording and
    // screenshot) are not the game's. The modules are the game's list; they
    // and the others must outlive the mode.
    DeveloperMode(std::span<IScriptModule* const> modules, Graphics& graphics, const Input& input, const Window& window,
                  const RunOptions& options);

    bool RestartWanted() override;
    bool KeepsFailedScript() const override { return true; }
    // The developer error view, until the window closes or any file changes.
    bool ShowFailure(FrameLoop& frames, const std::string& message) override;
    bool TakeFreshStart() override { return std::exchange(freshStart, false); }
    bool NamesMissingCallbacks() const override { return true; }
    // F12 shows and hides the overlay; Shift+F12 moves it to the next corner.
    void FrameStarted() override;
    // A measured step of the script's collector, which otherwise runs unseen
    // inside its allocations. Throws RuntimeException when the step fails.
    void ScriptDrew(LuaState& lua) override;
    void DrawOverlay() override;

private:
    // The watcher's settled changes; its troubles go to std::cerr as warnings.
    std::vector<std::string> SettledChanges();
    // Each of the watcher's troubles, once, as a warning on std::cerr.
    void ReportProblems();

    std::span<IScriptModule* const> modules;
    Graphics& graphics;
    const Input& input;
    const Window& window;
    GameWatcher watcher;
    // Shown while F12 has switched it on.
    std::unique_ptr<StatsOverlay> overlay;
    StatsOverlay::Corner overlayCorner = StatsOverlay::Corner::topRight;
    bool freshStart = false;
};

}  // namespace Tarn
