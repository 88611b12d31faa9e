#pragma once
// Every engine module that scripts can reach publishes itself into the
// global table `Tarn` through Register. The implementation of Register lives
// in the module's bindings file, so engine headers never include Lua.
//
// Developer mode restarts and reloads a game through the same list of
// modules (Game::modules): a module that makes things from the game's files
// or keeps state for the script says how to forget and reload them.

#include <functional>
#include <string>

struct lua_State;

namespace Tarn {

class IScriptModule {
public:
    virtual void Register(lua_State* L) = 0;
    virtual ~IScriptModule() = default;

    // Before a restarted game starts again: back to the state of a new
    // module, forgetting what the last run made. Nothing by default.
    virtual void Reset() {}
    // Loads again, under the same handles, what came from the files that the
    // predicate (changed) names, by path as the script gave it; true when
    // anything came from such a file. Nothing by default.
    virtual bool ReloadFiles(const std::function<bool(const std::string&)>& /*changed*/) { return false; }
};

}  // namespace Tarn
