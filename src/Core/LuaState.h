#pragma once
// Owner of the process's only Lua state and of the text of the last script
// error. Calls into the script are protected; their failures are recorded,
// never thrown.

#include <string>
#include <utility>
#include <vector>

struct lua_State;

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Closes any existing state, then opens a fresh one with every standard
    // library and the free functions of `Tarn`.
    void Open();

    // Loads and runs a script file; a failure is only recorded (Lua's own
    // text, no traceback).
    void DoFile(const std::string& path);

    // Calls a global function; false when it is missing (nothing recorded) or
    // when it raised (the traceback text is recorded). Everything that may
    // run a garbage collection step, and so a script's finalizer, happens
    // inside the protected call: a raising finalizer is an ordinary failure.
    bool Call(const std::string& name);
    bool Call(const std::string& name, double argument);

    // Records the error value on top of the stack in lastError and pops it.
    void FetchError();

    const std::string& GetLastError() const { return lastError; }

    // Where modules publish themselves, and tests look inside.
    lua_State* Get() const { return state; }

private:
    bool CallGlobal(const std::string& name, const double* argument);
    // A registry reference to the interned name, made once per name, so the
    // per-frame lookup allocates nothing; LUA_NOREF when it cannot be made.
    int NameReference(const std::string& name);

    lua_State* state = nullptr;
    std::string lastError;
    int tracebackReference = 0;
    std::vector<std::pair<std::string, int>> nameReferences;
};

namespace Tarn {
// The message handler of every protected call into the script: composes
// "<where> <error>\n<traceback>", writes it to std::cerr and returns it.
int TracebackHandler(lua_State* L);
}  // namespace Tarn
