#pragma once
// Owner of the process's only Lua state and of the text of the last script
// error. Calls into the script are protected; their failures are recorded,
// never thrown.

#include <span>
#include <string>
#include <string_view>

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

    // Loads and runs a script file, giving it `arguments` as its `...`; a
    // failure is only recorded (Lua's own text, no traceback).
    void DoFile(const std::string& path, std::span<const std::string> arguments = {});
    // The same for a script already in memory; chunkName names it in errors
    // ("@path" reads as a file name).
    void DoBuffer(std::string_view script, const std::string& chunkName, std::span<const std::string> arguments = {});

    // The global table `arg` as the standalone interpreter makes it:
    // arg[-1] the program, arg[0] the script, arg[1..n] the arguments.
    void SetArguments(const std::string& program, const std::string& script, std::span<const std::string> arguments);

    // Calls a global function; false when it is missing (nothing recorded) or
    // when it raised (the traceback text is recorded).
    bool Call(const std::string& name);
    bool Call(const std::string& name, double argument);

    // Records the error value on top of the stack in lastError and pops it.
    void FetchError();

    const std::string& GetLastError() const { return lastError; }

    // Where modules publish themselves, and tests look inside.
    lua_State* Get() const { return state; }

private:
    // Runs the chunk on top of the stack with the arguments, or records the
    // load error already there.
    void RunLoadedChunk(int loadStatus, std::span<const std::string> arguments);
    bool CallGlobal(const std::string& name, const double* argument);

    lua_State* state = nullptr;
    std::string lastError;
};

namespace Tarn {
// The message handler of every protected call into the script: composes
// "<where> <error>\n<traceback>", writes it to std::cerr and returns it.
int TracebackHandler(lua_State* L);
}  // namespace Tarn
