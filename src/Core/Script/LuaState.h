#pragma once
// Owner of the process's only Lua state and of the text of the last script
// error. Calls into the script are protected; their failures are recorded,
// never thrown.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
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
    // Closes the state: pending finalizers run and all its memory is freed.
    // Only Open may follow.
    void Close();

    // Loads and runs a script file, giving it the arguments of SetArguments
    // as its `...`; a failure is recorded (Lua's own text, no traceback) and
    // answered false.
    bool DoFile(const std::string& path);
    // The same for a script already in memory; chunkName names it in errors
    // ("@path" reads as a file name).
    bool DoBuffer(std::string_view script, const std::string& chunkName);

    // The global table `arg` as the standalone interpreter makes it:
    // arg[-1] the program, arg[0] the script, arg[1..n] the arguments, which
    // the next DoFile or DoBuffer also gives its chunk as `...`. A failure
    // is recorded.
    void SetArguments(const std::string& program, const std::string& script, std::span<const std::string> arguments);

    // Calls a global function; false when it is missing (nothing recorded) or
    // when it raised (the traceback text is recorded). Everything that may
    // run a garbage collection step, and so a script's finalizer, happens
    // inside the protected call: a raising finalizer is an ordinary failure.
    bool Call(const std::string& name);
    bool Call(const std::string& name, double argument);

    // A number or a boolean handed to a script function.
    using Argument = std::variant<double, bool>;
    enum class CallResult { Missing, Returned, Raised };
    // Calls a global function that a script may leave out (the window's
    // callbacks), as Call does, telling a missing function from one that
    // raised. When it returned, returnedTrue (if given) says whether its
    // first result was neither nil nor false. At most a few arguments: they
    // fit in the stack slots every call has, so the stack never grows here.
    CallResult CallOptional(const std::string& name, std::span<const Argument> arguments, bool* returnedTrue = nullptr);

    // Handing plain data from one state to the next (a game restarted in
    // developer mode). CallForData calls a global function with no argument
    // and writes its result in the kept form (KeptData.h): nil, booleans,
    // numbers, strings and tables of them, shared tables once (functions,
    // userdata, tables nested deeper than 100 and forms past 64 MB are
    // refused). A missing function gives the form of nil. False, with the
    // reason in lastError, when the call raised or the result was refused.
    bool CallForData(const std::string& name, std::string& data);
    // Calls a global function with the value data rebuilds; as Call otherwise.
    bool CallWithData(const std::string& name, const std::string& data);
    // Kilobytes in use by the state.
    float GetMemoryKB() const;
    // One incremental step of the garbage collector, protected: a raising
    // finalizer is recorded like any failure and answered false.
    bool CollectStep();

    // Whether the global holds a function.
    bool IsFunction(const std::string& name) const;

    // Records the error value on top of the stack in lastError and pops it.
    void FetchError();

    const std::string& GetLastError() const { return lastError; }

    // Where modules publish themselves, and tests look inside.
    lua_State* Get() const { return state; }

private:
    // Runs the chunk on top of the stack with the arguments, or records the
    // load error already there.
    bool RunLoadedChunk(int loadStatus);
    CallResult CallGlobal(const std::string& name, std::span<const Argument> arguments, bool* returnedTrue);
    // A registry reference to the interned name, made once per name, so the
    // per-frame lookup allocates nothing; LUA_NOREF when it cannot be made.
    int NameReference(const std::string& name);

    lua_State* state = nullptr;
    std::string lastError;
    int tracebackReference = 0;
    int argumentsReference = -2;  // LUA_NOREF: no SetArguments yet
    int argumentCount = 0;
    std::vector<std::pair<std::string, int>> nameReferences;
};

namespace Tarn {
// The message handler of every protected call into the script: composes
// "<where> <error>\n<traceback>", writes it to std::cerr and returns it.
int TracebackHandler(lua_State* L);
}  // namespace Tarn
