/*
 * Connects the run loop's hooks to developer mode. Between frames, RestartWanted drains the
 * watcher's settled changes and offers each file to every script module. It asks for a restart
 * when a script changed or when no module took the file. Failures go to the developer error view,
 * and an F5 ending stays in freshStart until TakeFreshStart reads it. Watch troubles reach
 * std::cerr after each poll.
 */
#include "DeveloperMode.h"

#include "ErrorScreens.h"
#include "Exceptions.h"
#include "Graphics.h"
#include "Input.h"
#include "LuaState.h"
#include "RunOptions.h"
#include "Warnings.h"
#include "Window.h"

#include <chrono>
#include <filesystem>
#include <iostream>

namespace Tarn {

namespace {

bool IsScript(const std::string& path) { return std::filesystem::path(path).extension() == ".lua"; }

}  // namespace

DeveloperMode::DeveloperMode(std::span<IScriptModule* const> modules, Graphics& graphics, const Input& input,
                             const Window& window, const RunOptions& options)
    : modules(modules), graphics(graphics), input(input), window(window),
      watcher({options.recordFile, options.screenshot})
{
    Warnings::Enable(true);
    // Troubles from setting up the watch, such as inotify being unavailable, show at once rather
    // than after the first poll.
    ReportProblems();
}

void DeveloperMode::ReportProblems()
{
    for (const std::string& problem : watcher.TakeProblems())
        std::cerr << "warning: live reload: " << problem << std::endl;
}

std::vector<std::string> DeveloperMode::SettledChanges()
{
    std::vector<std::string> changes = watcher.SettledChanges();
    ReportProblems();
    return changes;
}

bool DeveloperMode::RestartWanted()
{
    bool restart = false;
    for (const std::string& path : SettledChanges()) {
        const auto names = [&path](const std::string& loaded) { return GameWatcher::NormalPath(loaded) == path; };
        // Every module is asked: one file may be an image and a sound at once.
        bool reloaded = false;
        // ReloadFiles comes before the OR, so later modules still run after one has reloaded the
        // file.
        for (IScriptModule* module : modules) reloaded = module->ReloadFiles(names) || reloaded;
        // A .lua change restarts even when some module reloaded it.
        if (IsScript(path) || !reloaded) restart = true;
    }
    return restart;
}

bool DeveloperMode::ShowFailure(FrameLoop& frames, const std::string& message)
{
    // The changes that end the view are consumed here, so RestartWanted does not see them again.
    const ErrorViewEnd end = ShowDeveloperErrorView(frames, message, [this] { return !SettledChanges().empty(); });
    freshStart = end == ErrorViewEnd::freshStart;
    return end != ErrorViewEnd::closed;
}

void DeveloperMode::FrameStarted()
{
    if (!input.IsPressed(KeyCodes::f12)) return;
    const bool shift = input.IsDown(KeyCodes::leftShift) || input.IsDown(KeyCodes::rightShift);
    // Shift+F12 only moves an overlay that is already shown; with none shown, it creates one as
    // plain F12 does.
    if (shift && overlay)
        overlayCorner = StatsOverlay::Next(overlayCorner);
    else
        overlay = overlay ? nullptr : std::make_unique<StatsOverlay>();
}

void DeveloperMode::ScriptDrew(LuaState& lua)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (!lua.CollectStep()) throw RuntimeException(lua.GetLastError());
    graphics.GetFrameStats().collectorTime = std::chrono::duration<float>(Clock::now() - start).count();
}

void DeveloperMode::DrawOverlay()
{
    if (!overlay) return;
    graphics.EndFrame();
    overlay->Draw(window.GetWidth(), window.GetHeight(), overlayCorner, graphics.GetFrameStats());
}

}  // namespace Tarn
