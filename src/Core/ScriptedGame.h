#pragma once
// The game driven by a Lua entry script: its globals Init, Update(dt) and
// Draw are called by the main loop; a failed call becomes a RuntimeException.

#include "Core/Game.h"
#include "Core/LuaState.h"

namespace Tarn {

class ScriptedGame : public Game {
public:
    ScriptedGame(std::vector<std::string> args, RunOptions options);

    // Where other modules (the program entry's AI) publish themselves.
    lua_State* GetLuaState() const { return luaState.state; }

protected:
    void Init() override;
    void Update(float dt) override;
    void Draw() override;

private:
    // Declared last: destroyed before the Game base, so every module object
    // outlives the Lua state that refers to it.
    LuaState luaState;
};

}  // namespace Tarn
