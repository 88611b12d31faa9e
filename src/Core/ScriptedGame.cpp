#include "Core/ScriptedGame.h"

#include "AI/AI.h"
#include "Core/Exceptions.h"

#include <utility>

namespace Tarn {

ScriptedGame::ScriptedGame(AI& ai, std::vector<std::string> args, RunOptions options)
    : Game(std::move(args), std::move(options)), ai(ai)
{
}

void ScriptedGame::PublishModules()
{
    // The one list of script modules, in publishing order: a new module is
    // one entry here (and its member in Game).
    IScriptModule* const modules[] = {&ai, &graphics, &input, &io};
    for (IScriptModule* module : modules) module->Register(luaState.Get());
}

void ScriptedGame::Init()
{
    PublishModules();

    const std::string script = args.size() >= 2 ? args[1] : "main.lua";
    if (!io.Exists(script)) throw RuntimeException(script + " is missing");
    luaState.DoFile(script);
    if (!luaState.Call("Init")) throw RuntimeException(luaState.GetLastError());
}

void ScriptedGame::Update(float dt)
{
    if (!luaState.Call("Update", dt)) throw RuntimeException(luaState.GetLastError());
}

void ScriptedGame::Draw()
{
    if (!luaState.Call("Draw")) throw RuntimeException(luaState.GetLastError());
}

}  // namespace Tarn
