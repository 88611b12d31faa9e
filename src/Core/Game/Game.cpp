#include "Game.h"

#include "Exceptions.h"

#include <iostream>
#include <new>
#include <utility>

namespace Tarn {

Game::Game(std::vector<std::string> args, RunOptions options)
    : args(std::move(args)), graphics(&window), io(options.gameName), options(std::move(options))
{
    window.CaptureFrames(!this->options.screenshot.empty());
}

Game::~Game() { window.Close(); }

RunResult Game::Run()
{
    RunResult result = RunResult::Closed;
    std::string failure;
    try {
        Init();
        while (window.IsOpen()) {
            input.Update();
            const float dt = window.ProcessEvents(&input);
            Update(options.fixedDt > 0 ? options.fixedDt : dt);
            if (window.IsOpen()) {
                window.Clear(0, 0, 0);
                Draw();
                graphics.EndFrame();
                window.Display();
            }
            CountFrame();
        }
    } catch (const RuntimeException& e) {
        result = RunResult::ScriptFailed;
        // Closed first: when the script's garbage fills memory, even copying
        // the text can fail until it is gone.
        EndScript();
        failure = e.what();
    } catch (const std::bad_alloc&) {
        // Memory ran out, in practice because a script filled it (copying
        // Lua's own "not enough memory" can be what fails): a script failure
        // in Lua's words.
        result = RunResult::ScriptFailed;
        EndScript();
        failure = "not enough memory";
    }
    if (result == RunResult::ScriptFailed) std::cerr << failure << std::endl;
    if (result == RunResult::ScriptFailed && !options.exitOnError && window.IsOpen()) ShowErrorScreen(failure);
    std::string problem;
    if (!options.screenshot.empty() && !window.SaveLastFrame(options.screenshot, problem))
        std::cerr << "Cannot write the screenshot " << options.screenshot << ": " << problem << std::endl;
    window.Close();
    return result;
}

void Game::CountFrame()
{
    ++framesRun;
    if (options.frameLimit > 0 && framesRun >= options.frameLimit) window.RequestClose();
}

}  // namespace Tarn
