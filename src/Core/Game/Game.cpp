#include "Game.h"

#include "DeveloperMode.h"
#include "Exceptions.h"

#include <iostream>
#include <new>
#include <optional>
#include <utility>

namespace Tarn {

namespace {

std::unique_ptr<RunMode> ModeFor(std::span<IScriptModule* const> modules, Graphics& graphics, const Input& input,
                                 const Window& window, const RunOptions& options)
{
    if (!options.developerMode) return std::make_unique<PlayMode>();
    return std::make_unique<DeveloperMode>(modules, graphics, input, window, options);
}

}  // namespace

Game::Game(AI& ai, std::vector<std::string> args, RunOptions options)
    : args(std::move(args)), graphics(&window), io(options.gameName), ai(ai), options(std::move(options)),
      mode(ModeFor(modules, graphics, input, window, this->options))
{
    window.CaptureFrames(!this->options.screenshot.empty());
    input.UseCursor(&window);
}

Game::~Game()
{
    input.UseCursor(nullptr);
    window.Close();
}

RunResult Game::Run()
{
    RunResult result = RunResult::Closed;
    while (Play(result)) Restart();
    inputChannel.Finish(frames.Count());
    std::string problem;
    if (!options.screenshot.empty() && !window.SaveLastFrame(options.screenshot, problem))
        std::cerr << "Cannot write the screenshot " << options.screenshot << ": " << problem << std::endl;
    window.Close();
    return result;
}

bool Game::Play(RunResult& result)
{
    result = RunResult::Closed;
    std::string failure;
    try {
        Init();
        windowWatch.Settle(window.GetWidth(), window.GetHeight());
        while (window.IsOpen()) {
            if (mode->RestartWanted()) return true;
            Frame();
        }
        return false;
    } catch (const RuntimeException& e) {
        // Closed first: when the script's garbage fills memory, even copying
        // the text can fail until it is gone. Developer mode keeps it for
        // the Reloading hook of the next change.
        if (!mode->KeepsFailedScript()) EndScript();
        failure = e.what();
    } catch (const std::bad_alloc&) {
        // Memory ran out, in practice because a script filled it (copying
        // Lua's own "not enough memory" can be what fails): a script failure
        // in Lua's words.
        EndScript();
        failure = "not enough memory";
    }
    result = RunResult::ScriptFailed;
    std::cerr << failure << std::endl;
    // The script may have stopped while drawing into an image, scissored or blending otherwise.
    graphics.EndFrame();
    return !options.exitOnError && window.IsOpen() && mode->ShowFailure(frames, failure);
}

void Game::Frame()
{
    input.Update();
    windowWatch.StartPump();
    const float dt = frames.Begin(true);
    mode->FrameStarted();
    graphics.BeginFrame();
    CallWindowCallbacks();
    Update(options.fixedDt > 0 ? options.fixedDt : dt);
    if (window.IsOpen()) {
        window.Clear(0, 0, 0);
        Draw();
        mode->DrawOverlay();
        graphics.Present();
    }
    frames.End();
    pacer.FrameEnded();
}

void Game::CallWindowCallbacks()
{
    // Nothing of the script has run in this frame yet, so a window closing
    // now was closed by the player (or the replay of one): it closes unless
    // the game answers true. A script's own Close is never asked about.
    if (windowWatch.CloseAsked() && !window.IsOpen()) {
        window.KeepOpen();
        if (!Quitting()) window.RequestClose();
    }
    if (!window.IsOpen()) return;
    if (windowWatch.TakeSizeChange(window.GetWidth(), window.GetHeight()))
        Resized(window.GetWidth(), window.GetHeight());
    if (!window.IsOpen()) return;
    if (const std::optional<bool> focus = windowWatch.TakeFocusChange()) Focused(*focus);
}

void Game::Restart()
{
    for (IScriptModule* module : modules) module->Reset();
}

void Game::PublishModules(lua_State* L) const
{
    for (IScriptModule* module : modules) module->Register(L);
}

}  // namespace Tarn
