#include "ScriptedGame.h"

#include "Exceptions.h"
#include "Filesystem.h"
#include "PlatformTime.h"
#include "TarnFunctions.h"
#include "Warnings.h"

#include <chrono>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

namespace Tarn {

ScriptedGame::ScriptedGame(AI& ai, std::vector<std::string> args, RunOptions options)
    : Game(ai, std::move(args), options), entryScript(std::move(options.entryScript))
{
    // Tarn.GetTime reads the platform's clock, from the game's start on.
    SetClock(&PlatformTime::Now);
}

void ScriptedGame::Init()
{
    PublishModules(luaState.Get());

    if (!io.Exists(entryScript)) throw RuntimeException(entryScript + " is missing");
    // As the standalone interpreter gives them: arg[0] is the script (or
    // folder, or archive) as named, the words after it are arg[1..n] and the
    // main chunk's `...`.
    const std::span<const std::string> arguments =
        args.size() > 2 ? std::span<const std::string>(args).subspan(2) : std::span<const std::string>();
    luaState.SetArguments(args.empty() ? std::string() : args[0], args.size() >= 2 ? args[1] : entryScript, arguments);
    entryScriptFailed = !RunEntryScript();
    if (mode->NamesMissingCallbacks() && !entryScriptFailed)
        for (const char* callback : {"Init", "Update", "Draw"})
            if (!luaState.IsFunction(callback)) Warnings::Once(entryScript + " defines no function " + callback);
    initSucceeded = false;
    const bool called = keptData.empty() ? luaState.Call("Init") : luaState.CallWithData("Init", keptData);
    if (!called) throw Failure("Init");
    initSucceeded = true;
}

RuntimeException ScriptedGame::Failure(const std::string& callback) const
{
    if (!mode->NamesMissingCallbacks() || entryScriptFailed || luaState.IsFunction(callback))
        return RuntimeException(luaState.GetLastError());
    return RuntimeException(entryScript + " defines no function " + callback +
                            ": Tarn calls Init() once, then Update(dt) and Draw() in every frame");
}

void ScriptedGame::Restart()
{
    // The old state hands its plain data to the new one; a hook that fails
    // costs the data, not the reload. A state closed after running out of
    // memory has nothing to hand over. A state whose Init failed (or whose
    // script did not load) hands on what its Init was given, so one broken
    // save does not lose the game's state; a fresh start keeps nothing.
    if (mode->TakeFreshStart() || luaState.Get() == nullptr) {
        keptData.clear();
    } else if (initSucceeded && !luaState.CallForData("Reloading", keptData)) {
        Warnings::Once("Reloading failed, the game starts afresh: " + luaState.GetLastError());
        keptData.clear();
    }
    luaState.Open();
    Game::Restart();
}

bool ScriptedGame::RunEntryScript()
{
    // On disk the script is Lua's own file (its errors name the path as
    // given); otherwise it comes from the archive that holds it.
    std::error_code error;
    if (std::filesystem::exists(entryScript, error)) return luaState.DoFile(entryScript);
    const File script = Filesystem::Instance().Open(entryScript);
    return luaState.DoBuffer({reinterpret_cast<const char*>(script.data.data()), script.data.size()},
                             "@" + script.name);
}

namespace {

using Clock = std::chrono::steady_clock;

float SecondsSince(Clock::time_point start) { return std::chrono::duration<float>(Clock::now() - start).count(); }

}  // namespace

void ScriptedGame::Update(double dt)
{
    const Clock::time_point start = Clock::now();
    if (!luaState.Call("Update", dt)) throw Failure("Update");
    graphics.GetFrameStats().updateTime = SecondsSince(start);
}

void ScriptedGame::Draw()
{
    FrameStats& stats = graphics.GetFrameStats();
    const Clock::time_point start = Clock::now();
    if (!luaState.Call("Draw")) throw Failure("Draw");
    stats.drawTime = SecondsSince(start);
    mode->ScriptDrew(luaState);
    stats.luaMemory = luaState.GetMemoryKB();
}

bool ScriptedGame::CallOptional(const std::string& callback, std::span<const LuaState::Argument> arguments)
{
    bool returnedTrue = false;
    if (luaState.CallOptional(callback, arguments, &returnedTrue) == LuaState::CallResult::Raised)
        throw RuntimeException(luaState.GetLastError());
    return returnedTrue;
}

void ScriptedGame::Resized(int width, int height)
{
    const LuaState::Argument size[] = {static_cast<double>(width), static_cast<double>(height)};
    CallOptional("Resized", size);
}

void ScriptedGame::Focused(bool hasFocus)
{
    const LuaState::Argument focus[] = {hasFocus};
    CallOptional("Focused", focus);
}

bool ScriptedGame::Quitting() { return CallOptional("Quitting", {}); }

void ScriptedGame::EndScript() { luaState.Close(); }

}  // namespace Tarn
