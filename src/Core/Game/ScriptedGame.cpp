#include "ScriptedGame.h"

#include "AI.h"
#include "Exceptions.h"
#include "Filesystem.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

namespace Tarn {

ScriptedGame::ScriptedGame(AI& ai, std::vector<std::string> args, RunOptions options)
    : Game(std::move(args), options), ai(ai), entryScript(std::move(options.entryScript))
{
}

void ScriptedGame::PublishModules()
{
    // The one list of script modules, in publishing order: a new module is
    // one entry here (and its member in Game).
    IScriptModule* const modules[] = {&ai, &graphics, &input, &io, &audio};
    for (IScriptModule* module : modules) module->Register(luaState.Get());
}

void ScriptedGame::Init()
{
    PublishModules();

    if (!io.Exists(entryScript)) throw RuntimeException(entryScript + " is missing");
    // As the standalone interpreter gives them: arg[0] is the script (or
    // folder, or archive) as named, the words after it are arg[1..n] and the
    // main chunk's `...`.
    const std::span<const std::string> arguments =
        args.size() > 2 ? std::span<const std::string>(args).subspan(2) : std::span<const std::string>();
    luaState.SetArguments(args.empty() ? std::string() : args[0], args.size() >= 2 ? args[1] : entryScript, arguments);
    RunEntryScript();
    if (!luaState.Call("Init")) throw RuntimeException(luaState.GetLastError());
}

void ScriptedGame::RunEntryScript()
{
    // On disk the script is Lua's own file (its errors name the path as
    // given); otherwise it comes from the archive that holds it.
    std::error_code error;
    if (std::filesystem::exists(entryScript, error)) {
        luaState.DoFile(entryScript);
        return;
    }
    const File script = Filesystem::Instance().Open(entryScript);
    luaState.DoBuffer({reinterpret_cast<const char*>(script.data.data()), script.data.size()}, "@" + script.name);
}

void ScriptedGame::Update(double dt)
{
    if (!luaState.Call("Update", dt)) throw RuntimeException(luaState.GetLastError());
}

void ScriptedGame::Draw()
{
    if (!luaState.Call("Draw")) throw RuntimeException(luaState.GetLastError());
}

void ScriptedGame::EndScript() { luaState.Close(); }

}  // namespace Tarn
