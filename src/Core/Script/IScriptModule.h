#pragma once
// Every engine module that scripts can reach publishes itself into the
// global table `Tarn` through Register. The implementation of Register lives
// in the module's bindings file, so engine headers never include Lua.

struct lua_State;

namespace Tarn {

class IScriptModule {
public:
    virtual void Register(lua_State* L) = 0;
    virtual ~IScriptModule() = default;
};

}  // namespace Tarn
