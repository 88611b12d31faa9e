#include "Game.h"

#include "Exceptions.h"
#include "Filesystem.h"
#include "Warnings.h"

#include <iostream>
#include <new>
#include <utility>

namespace Tarn {

Game::Game(std::vector<std::string> args, RunOptions options)
    : args(std::move(args)), graphics(&window), io(options.gameName), options(std::move(options))
{
    window.CaptureFrames(!this->options.screenshot.empty());
    if (!this->options.developerMode) return;
    Warnings::Enable(true);
    reloader = std::make_unique<Reloader>(graphics, audio, this->options);
    startArchives = Filesystem::Instance().GetArchiveCount();
}

Game::~Game() { window.Close(); }

RunResult Game::Run()
{
    RunResult result = Play();
    while (restartWanted) {
        Restart();
        result = Play();
    }
    inputChannel.Finish(framesRun);
    std::string problem;
    if (!options.screenshot.empty() && !window.SaveLastFrame(options.screenshot, problem))
        std::cerr << "Cannot write the screenshot " << options.screenshot << ": " << problem << std::endl;
    window.Close();
    return result;
}

RunResult Game::Play()
{
    RunResult result = RunResult::Closed;
    std::string failure;
    restartWanted = false;
    try {
        Init();
        while (window.IsOpen() && !(restartWanted = reloader && reloader->GameChanged())) {
            input.Update();
            const float dt = inputChannel.Pump(window, framesRun + 1);
            graphics.BeginFrame();
            Update(options.fixedDt > 0 ? options.fixedDt : dt);
            if (window.IsOpen()) {
                window.Clear(0, 0, 0);
                Draw();
                graphics.Present();
            }
            CountFrame();
        }
    } catch (const RuntimeException& e) {
        result = RunResult::ScriptFailed;
        // Closed first: when the script's garbage fills memory, even copying
        // the text can fail until it is gone. Developer mode keeps it for
        // the Reloading hook of the next change.
        if (!reloader) EndScript();
        failure = e.what();
    } catch (const std::bad_alloc&) {
        // Memory ran out, in practice because a script filled it (copying
        // Lua's own "not enough memory" can be what fails): a script failure
        // in Lua's words.
        result = RunResult::ScriptFailed;
        EndScript();
        failure = "not enough memory";
    }
    if (result == RunResult::ScriptFailed) {
        std::cerr << failure << std::endl;
        // The script may have stopped while drawing into an image, scissored or blending otherwise.
        graphics.EndFrame();
    }
    if (result == RunResult::ScriptFailed && !options.exitOnError && window.IsOpen()) {
        if (reloader)
            restartWanted = ShowDeveloperErrorView(failure);
        else
            ShowErrorScreen(failure);
    }
    return result;
}

void Game::Restart()
{
    graphics.Reset();
    audio.Reset();
    Filesystem::Instance().KeepArchives(startArchives);
}

void Game::CountFrame()
{
    ++framesRun;
    if (options.frameLimit > 0 && framesRun >= options.frameLimit) window.RequestClose();
}

}  // namespace Tarn
