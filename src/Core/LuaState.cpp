/*
 * Owns one Lua state and the text of its last error. Open makes a fresh state with the standard
 * libraries, saves the debug.traceback present at that moment and publishes the core functions.
 * DoFile and DoBuffer load a chunk and run it through RunLoadedChunk with no message handler, so a
 * failure records only Lua's own message. CallGlobal runs a global function under
 * TracebackHandler, which prints location, error and traceback to std::cerr and returns that text;
 * FetchError then copies it into lastError.
 */
#include "Core/LuaState.h"

#include "Core/CoreBindings.h"

#include <lua.hpp>

#include <iostream>

namespace {

// Registry key of the debug.traceback that existed when the state was opened,
// the fallback when a script has replaced or removed the global one.
const char originalTracebackKey = 0;

void SaveOriginalTraceback(lua_State* L)
{
    // The key is the address of a file-local char, so no other registry entry can share it.
    lua_pushlightuserdata(L, const_cast<char*>(&originalTracebackKey));
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    // Drops the debug table, leaving key and function in the order lua_rawset takes them.
    lua_remove(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the global debug.traceback without triggering metamethods; nil when
// it is not a function.
void PushGlobalTraceback(lua_State* L)
{
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "traceback");
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }
    // Also covers a debug global that is not a table: that value stays on top and is replaced here
    // by nil.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Pushes the traceback text. A script's own debug.traceback is honoured; when
// it is missing, fails, or returns no string, the original one is used.
void PushTracebackText(lua_State* L)
{
    PushGlobalTraceback(L);
    if (!lua_isnil(L, -1)) {
        if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) return;
    }
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&originalTracebackKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The saved value may be nil if debug.traceback was missing at open; the fixed text below then
    // stands in.
    if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) return;
    lua_pop(L, 1);
    lua_pushliteral(L, "stack traceback: unavailable");
}

}  // namespace

int Tarn::TracebackHandler(lua_State* L)
{
    // Stack: error
    const int errorIndex = lua_gettop(L);
    // Built inside the handler, so the traceback shows the stack where the error was raised.
    PushTracebackText(L);
    // Stack: error, traceback

    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    lua_Debug ar;
    // Level 1 is the frame just below the handler. For example short_src "main.lua", currentline
    // 12, namewhat "global" and name "update" give "main.lua:12(global update)".
    if (lua_getstack(L, 1, &ar) != 0 && lua_getinfo(L, "Sln", &ar) != 0) {
        lua_pushfstring(L, "%s:%d", ar.short_src, ar.currentline);
        luaL_addvalue(&buffer);
        if (ar.name != nullptr) {
            lua_pushfstring(L, "(%s %s)", ar.namewhat, ar.name);
            luaL_addvalue(&buffer);
        }
    } else {
        luaL_addchar(&buffer, '?');
    }
    luaL_addchar(&buffer, ' ');
    const int type = lua_type(L, errorIndex);
    // Numbers are turned into text by the buffer; tables, nil and other values show only "Runtime
    // error".
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        lua_pushvalue(L, errorIndex);
        luaL_addvalue(&buffer);
    } else {
        luaL_addstring(&buffer, "Runtime error");
    }
    luaL_addchar(&buffer, '\n');
    // An absolute index is needed because the buffer may keep pieces on the stack while it builds.
    lua_pushvalue(L, errorIndex + 1);
    luaL_addvalue(&buffer);
    luaL_pushresult(&buffer);
    // Stack: error, traceback, text

    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::cerr.write(text, static_cast<std::streamsize>(length));
    std::cerr << std::endl;
    // The composed text becomes the error value that lua_pcall leaves for FetchError.
    return 1;
}

LuaState::LuaState() { Open(); }

LuaState::~LuaState()
{
    if (state != nullptr) lua_close(state);
}

void LuaState::Open()
{
    // Open can run again on a live object; the old state and everything in it are closed first.
    if (state != nullptr) lua_close(state);
    state = luaL_newstate();
    if (state == nullptr) throw std::bad_alloc();
    luaL_openlibs(state);
    // Must run before any script, so the saved traceback is the library's own and not a script's
    // replacement.
    SaveOriginalTraceback(state);
    Tarn::RegisterCoreFunctions(state);
}

void LuaState::DoFile(const std::string& path, std::span<const std::string> arguments)
{
    RunLoadedChunk(luaL_loadfile(state, path.c_str()), arguments);
}

void LuaState::DoBuffer(std::string_view script, const std::string& chunkName, std::span<const std::string> arguments)
{
    RunLoadedChunk(luaL_loadbuffer(state, script.data(), script.size(), chunkName.c_str()), arguments);
}

void LuaState::RunLoadedChunk(int loadStatus, std::span<const std::string> arguments)
{
    // A failed load leaves its message where the chunk would be; FetchError records and pops it.
    if (loadStatus != 0) {
        FetchError();
        return;
    }
    // On failure the chunk is popped unrun, so the stack stays as it was.
    if (!lua_checkstack(state, static_cast<int>(arguments.size()))) {
        lua_pop(state, 1);
        lastError = "too many arguments for the script";
        return;
    }
    for (const std::string& argument : arguments) lua_pushlstring(state, argument.data(), argument.size());
    // LUA_MULTRET keeps whatever the chunk returns until lua_settop(0) below clears the whole
    // stack.
    if (lua_pcall(state, static_cast<int>(arguments.size()), LUA_MULTRET, 0) != 0) {
        FetchError();
        return;
    }
    lua_settop(state, 0);
}

void LuaState::SetArguments(const std::string& program, const std::string& script,
                            std::span<const std::string> arguments)
{
    // Array part for the arguments, hash part for indices -1 and 0. Program "tarn", script
    // "main.lua" and arguments {"a"} give arg[-1]="tarn", arg[0]="main.lua", arg[1]="a".
    lua_createtable(state, static_cast<int>(arguments.size()), 2);
    lua_pushlstring(state, program.data(), program.size());
    lua_rawseti(state, -2, -1);
    lua_pushlstring(state, script.data(), script.size());
    lua_rawseti(state, -2, 0);
    int index = 1;
    for (const std::string& argument : arguments) {
        lua_pushlstring(state, argument.data(), argument.size());
        lua_rawseti(state, -2, index++);
    }
    lua_setglobal(state, "arg");
}

bool LuaState::Call(const std::string& name) { return CallGlobal(name, nullptr); }

bool LuaState::Call(const std::string& name, double argument) { return CallGlobal(name, &argument); }

bool LuaState::CallGlobal(const std::string& name, const double* argument)
{
    // Every exit returns to this height, dropping the handler and whatever else was pushed.
    const int base = lua_gettop(state);
    lua_pushcfunction(state, Tarn::TracebackHandler);
    // A raw lookup: a strict-mode __index on the globals must not raise here,
    // outside any protected call.
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, LUA_GLOBALSINDEX);
    // Only nil and false count as missing; any other value is called, and a failure to call it is
    // recorded.
    if (!lua_toboolean(state, -1)) {
        lua_settop(state, base);
        return false;
    }
    if (argument != nullptr) lua_pushnumber(state, *argument);
    // The handler sits at base + 1, under the function. With base 0 the handler is at 1 and the
    // function at 2.
    const bool ok = lua_pcall(state, argument != nullptr ? 1 : 0, 0, base + 1) == 0;
    if (!ok) FetchError();
    lua_settop(state, base);
    return ok;
}

void LuaState::FetchError()
{
    // lua_tolstring turns a number into a string in place, which is harmless here because the
    // value is popped right after.
    const int type = lua_type(state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        lastError.assign(text, length);
    } else {
        lastError = "Runtime error";
    }
    lua_pop(state, 1);
}
