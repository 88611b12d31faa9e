#include "Core/ScriptedGame.h"

#include "Core/Exceptions.h"

#include <utility>

namespace Tarn {

ScriptedGame::ScriptedGame(std::vector<std::string> args, RunOptions options) : Game(std::move(args), options) {}

void ScriptedGame::Init()
{
    graphics.Register(luaState.state);
    input.Register(luaState.state);
    io.Register(luaState.state);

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
