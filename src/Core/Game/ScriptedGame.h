#pragma once
// The game driven by a Lua entry script: its globals Init, Update(dt) and
// Draw are called by the main loop; a failed call becomes a RuntimeException.

#include "Exceptions.h"
#include "Game.h"
#include "LuaState.h"

#include <span>
#include <string>

namespace Tarn {

class ScriptedGame : public Game {
public:
    // ai: owned by the program entry, so that it outlives the game and its
    // Lua state; published with the game's own modules.
    ScriptedGame(AI& ai, std::vector<std::string> args, RunOptions options);

protected:
    void Init() override;
    void Update(double dt) override;
    void Draw() override;
    void Resized(int width, int height) override;
    void Focused(bool hasFocus) override;
    bool Quitting() override;
    void EndScript() override;
    // Hands what the script's Reloading function returns to the next Init.
    void Restart() override;

private:
    // Loads and runs the entry script, from disk or from an archive; a
    // failure is only recorded.
    bool RunEntryScript();
    // What a failed call to a callback reports: the recorded error, or the
    // callback's name when the script does not define it and the run mode
    // names missing callbacks.
    RuntimeException Failure(const std::string& callback) const;
    // Calls a callback the script may leave out; true when it returned a
    // true value. Throws RuntimeException when it raised.
    bool CallOptional(const std::string& callback, std::span<const LuaState::Argument> arguments);

    std::string entryScript;
    bool entryScriptFailed = false;
    // The value for the next Init in the kept form (empty: none): what the
    // Reloading function returned in the last state whose Init succeeded.
    std::string keptData;
    // Whether the current state's Init returned: only then is its Reloading
    // asked (a state whose Init or main chunk failed is half made).
    bool initSucceeded = false;
    // Declared last: destroyed before the Game base, so every module object
    // outlives the Lua state that refers to it.
    LuaState luaState;
};

}  // namespace Tarn
