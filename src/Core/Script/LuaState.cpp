#include "LuaState.h"

#include "KeptData.h"
#include "TarnFunctions.h"

#include <lua.hpp>

#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

// Registry key of the debug.traceback that existed when the state was opened,
// the fallback when a script has replaced or removed the global one.
const char originalTracebackKey = 0;

void SaveOriginalTraceback(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&originalTracebackKey));
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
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
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Replaces the traceback text on top of the stack with one whose frames
// carry no address: LuaJIT names a C function or one of its built-ins (such
// as coroutine.wrap's) that has no name by where it lies in memory ("[C]: at
// 0x55905eecb9c0", "[builtin#36]: at 0x..."), which differs from run to run
// and tells a reader nothing. Such a frame reads "?" instead, as PUC Lua
// writes it.
void WithoutAddresses(lua_State* L)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const std::string_view whole(text, length);
    constexpr std::string_view marker = ": at 0x";
    if (whole.find(marker) == std::string_view::npos) return;
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    std::size_t from = 0;
    for (std::size_t at = whole.find(marker); at != std::string_view::npos; at = whole.find(marker, from)) {
        std::size_t end = at + marker.size();
        while (end < whole.size() && IsHexDigit(whole[end])) ++end;
        const bool address = end > at + marker.size() && (end == whole.size() || whole[end] == '\n');
        const std::size_t keep = address ? at + 2 : end;  // ": " stays
        luaL_addlstring(&buffer, text + from, keep - from);
        if (address) luaL_addchar(&buffer, '?');
        from = end;
    }
    luaL_addlstring(&buffer, text + from, length - from);
    luaL_pushresult(&buffer);
    lua_remove(L, -2);
}

// Calls the traceback function on top of the stack, replacing it with its
// text; false (with something else there) when it fails or gives no string.
// The traceback starts at level 2, the function that raised: level 1 is the
// message handler itself, which PUC Lua lists as "[C]: ?" and LuaJIT as
// "[C]: at <address>", so the text would differ between runtimes and runs.
// An empty message is needed to pass a level; both runtimes then put a line
// feed before "stack traceback:", which is dropped.
bool CallTraceback(lua_State* L)
{
    lua_pushliteral(L, "");
    lua_pushinteger(L, 2);
    if (lua_pcall(L, 2, 1, 0) != 0 || !lua_isstring(L, -1)) return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (length > 0 && text[0] == '\n') {
        lua_pushlstring(L, text + 1, length - 1);
        lua_remove(L, -2);
    }
    WithoutAddresses(L);
    return true;
}

// Pushes the traceback text. A script's own debug.traceback is honoured; when
// it is missing, fails, or returns no string, the original one is used.
void PushTracebackText(lua_State* L)
{
    PushGlobalTraceback(L);
    if (!lua_isnil(L, -1) && CallTraceback(L)) return;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&originalTracebackKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1) && CallTraceback(L)) return;
    lua_pop(L, 1);
    lua_pushliteral(L, "stack traceback: unavailable");
}

}  // namespace

int Tarn::TracebackHandler(lua_State* L)
{
    // Stack: error
    const int errorIndex = lua_gettop(L);
    PushTracebackText(L);
    // Stack: error, traceback

    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    lua_Debug ar;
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
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        lua_pushvalue(L, errorIndex);
        luaL_addvalue(&buffer);
    } else {
        luaL_addstring(&buffer, "Runtime error");
    }
    luaL_addchar(&buffer, '\n');
    lua_pushvalue(L, errorIndex + 1);
    luaL_addvalue(&buffer);
    luaL_pushresult(&buffer);
    // Stack: error, traceback, text

    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::cerr.write(text, static_cast<std::streamsize>(length));
    std::cerr << std::endl;
    return 1;
}

LuaState::LuaState() { Open(); }

LuaState::~LuaState() { Close(); }

void LuaState::Close()
{
    if (state != nullptr) lua_close(state);
    state = nullptr;
}

void LuaState::Open()
{
    Close();
    nameReferences.clear();
    argumentsReference = LUA_NOREF;
    argumentCount = 0;
    state = luaL_newstate();
    if (state == nullptr) throw std::bad_alloc();
    luaL_openlibs(state);
    SaveOriginalTraceback(state);
    Tarn::RegisterTarnFunctions(state);
    lua_pushcfunction(state, Tarn::TracebackHandler);
    tracebackReference = luaL_ref(state, LUA_REGISTRYINDEX);
    for (const char* name : {"Init", "Update", "Draw"}) NameReference(name);
}

bool LuaState::DoFile(const std::string& path) { return RunLoadedChunk(luaL_loadfile(state, path.c_str())); }

bool LuaState::DoBuffer(std::string_view script, const std::string& chunkName)
{
    return RunLoadedChunk(luaL_loadbuffer(state, script.data(), script.size(), chunkName.c_str()));
}

bool LuaState::RunLoadedChunk(int loadStatus)
{
    if (loadStatus != 0) {
        FetchError();
        return false;
    }
    // More arguments than a Lua stack holds: the chunk is not run, as with
    // the standalone interpreter (`arg` still holds them all).
    if (argumentsReference != LUA_NOREF && !lua_checkstack(state, argumentCount + 1)) {
        lua_pop(state, 1);
        lastError = "too many arguments to script";
        return false;
    }
    // The arguments are already strings in the table `arg`: reading them
    // back allocates nothing outside the protected call.
    int count = 0;
    if (argumentsReference != LUA_NOREF) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, argumentsReference);
        const int table = lua_gettop(state);
        for (int i = 1; i <= argumentCount; ++i) lua_rawgeti(state, table, i);
        lua_remove(state, table);
        count = argumentCount;
    }
    if (lua_pcall(state, count, LUA_MULTRET, 0) != 0) {
        FetchError();
        return false;
    }
    lua_settop(state, 0);
    return true;
}

namespace {

struct ArgumentsRequest {
    const std::string* program;
    const std::string* script;
    std::span<const std::string> arguments;
    int reference;
};

int MakeArgumentTable(lua_State* L)
{
    const auto* request = static_cast<ArgumentsRequest*>(lua_touserdata(L, 1));
    lua_createtable(L, static_cast<int>(request->arguments.size()), 2);
    lua_pushlstring(L, request->program->data(), request->program->size());
    lua_rawseti(L, -2, -1);
    lua_pushlstring(L, request->script->data(), request->script->size());
    lua_rawseti(L, -2, 0);
    int index = 1;
    for (const std::string& argument : request->arguments) {
        lua_pushlstring(L, argument.data(), argument.size());
        lua_rawseti(L, -2, index++);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, "arg");
    static_cast<ArgumentsRequest*>(lua_touserdata(L, 1))->reference = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

}  // namespace

void LuaState::SetArguments(const std::string& program, const std::string& script,
                            std::span<const std::string> arguments)
{
    // Building the table allocates, and so may collect: protected.
    ArgumentsRequest request{&program, &script, arguments, LUA_NOREF};
    if (lua_cpcall(state, MakeArgumentTable, &request) != 0) {
        FetchError();
        return;
    }
    argumentsReference = request.reference;
    argumentCount = static_cast<int>(arguments.size());
}

bool LuaState::Call(const std::string& name) { return CallGlobal(name, {}, nullptr) == CallResult::Returned; }

bool LuaState::Call(const std::string& name, double argument)
{
    const Argument arguments[] = {argument};
    return CallGlobal(name, arguments, nullptr) == CallResult::Returned;
}

LuaState::CallResult LuaState::CallOptional(const std::string& name, std::span<const Argument> arguments,
                                            bool* returnedTrue)
{
    return CallGlobal(name, arguments, returnedTrue);
}

namespace {

struct NameRequest {
    const std::string* name;
    int reference;
};

int MakeNameReference(lua_State* L)
{
    auto* request = static_cast<NameRequest*>(lua_touserdata(L, 1));
    lua_pushlstring(L, request->name->data(), request->name->size());
    request->reference = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

}  // namespace

int LuaState::NameReference(const std::string& name)
{
    for (const auto& [known, reference] : nameReferences)
        if (known == name) return reference;
    // Interning may allocate and so collect: protected, like the call itself.
    NameRequest request{&name, LUA_NOREF};
    if (lua_cpcall(state, MakeNameReference, &request) != 0) {
        FetchError();
        return LUA_NOREF;
    }
    nameReferences.emplace_back(name, request.reference);
    return request.reference;
}

LuaState::CallResult LuaState::CallGlobal(const std::string& name, std::span<const Argument> arguments,
                                          bool* returnedTrue)
{
    const int nameReference = NameReference(name);
    if (nameReference == LUA_NOREF) return CallResult::Raised;
    // Nothing below allocates before lua_pcall, so no collection step (and
    // no finalizer) can run outside its protection.
    const int base = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, tracebackReference);
    // A raw lookup: a strict-mode __index on the globals must not raise here.
    lua_rawgeti(state, LUA_REGISTRYINDEX, nameReference);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (!lua_toboolean(state, -1)) {
        lua_settop(state, base);
        return CallResult::Missing;
    }
    for (const Argument& argument : arguments) {
        if (const bool* flag = std::get_if<bool>(&argument))
            lua_pushboolean(state, *flag ? 1 : 0);
        else
            lua_pushnumber(state, std::get<double>(argument));
    }
    const int results = returnedTrue != nullptr ? 1 : 0;
    const bool ok = lua_pcall(state, static_cast<int>(arguments.size()), results, base + 1) == 0;
    if (!ok)
        FetchError();
    else if (returnedTrue != nullptr)
        *returnedTrue = lua_toboolean(state, -1) != 0;
    lua_settop(state, base);
    return ok ? CallResult::Returned : CallResult::Raised;
}

void LuaState::FetchError()
{
    // Read without converting: turning a number into a string would allocate
    // outside any protected call.
    const int type = lua_type(state, -1);
    if (type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        lastError.assign(text, length);
    } else if (type == LUA_TNUMBER) {
        char text[64];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(state, -1));
        lastError = text;
    } else {
        lastError = "Runtime error";
    }
    lua_pop(state, 1);
}

namespace {

struct DataRequest {
    const std::string* name;
    int tracebackReference;
    std::string* data;  // CallForData: the result's kept form; CallWithData: the argument's
    bool missing = false;
    std::string error;  // set when the call raised or the data was refused
};

// Pushes the traceback handler and the global function; false (nothing
// pushed) when the global is not set.
bool PushHandlerAndFunction(lua_State* L, const DataRequest& request)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, request.tracebackReference);
    lua_pushlstring(L, request.name->data(), request.name->size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_toboolean(L, -1)) return true;
    lua_pop(L, 2);
    return false;
}

void KeepError(lua_State* L, DataRequest& request)
{
    const char* text = lua_tostring(L, -1);
    request.error = text != nullptr ? text : "Runtime error";
}

int CallAndWriteData(lua_State* L)
{
    auto* request = static_cast<DataRequest*>(lua_touserdata(L, 1));
    if (!PushHandlerAndFunction(L, *request)) {
        // Nothing to keep: the form of nil.
        request->data->clear();
        lua_pushnil(L);
        Tarn::KeptData::Write(L, -1, *request->data);
        return 0;
    }
    // Stack: request, handler, function
    if (lua_pcall(L, 0, 1, 2) != 0) {
        KeepError(L, *request);
        return 0;
    }
    // Stack: request, handler, result
    request->data->clear();
    Tarn::KeptData::Write(L, 3, *request->data);
    return 0;
}

int RebuildAndCall(lua_State* L)
{
    auto* request = static_cast<DataRequest*>(lua_touserdata(L, 1));
    if (!PushHandlerAndFunction(L, *request)) {
        request->missing = true;
        return 0;
    }
    // Stack: request, handler, function
    Tarn::KeptData::Read(L, *request->data);
    // Stack: request, handler, function, value
    if (lua_pcall(L, 1, 0, 2) != 0) KeepError(L, *request);
    return 0;
}

}  // namespace

bool LuaState::CallForData(const std::string& name, std::string& data)
{
    DataRequest request{&name, tracebackReference, &data, false, {}};
    if (lua_cpcall(state, CallAndWriteData, &request) != 0)
        FetchError();
    else if (!request.error.empty())
        lastError = request.error;
    else
        return true;
    return false;
}

bool LuaState::CallWithData(const std::string& name, const std::string& data)
{
    std::string source = data;
    DataRequest request{&name, tracebackReference, &source, false, {}};
    if (lua_cpcall(state, RebuildAndCall, &request) != 0) {
        FetchError();
        return false;
    }
    if (request.missing) return false;
    if (request.error.empty()) return true;
    lastError = request.error;
    return false;
}

bool LuaState::IsFunction(const std::string& name) const
{
    // Raw, and with no new string: nothing here may raise or collect.
    for (const auto& [known, reference] : nameReferences) {
        if (known != name) continue;
        lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
        lua_rawget(state, LUA_GLOBALSINDEX);
        const bool function = lua_isfunction(state, -1);
        lua_pop(state, 1);
        return function;
    }
    return false;
}

float LuaState::GetMemoryKB() const
{
    return static_cast<float>(lua_gc(state, LUA_GCCOUNT, 0)) +
           static_cast<float>(lua_gc(state, LUA_GCCOUNTB, 0)) / 1024.0f;
}

namespace {

int StepCollector(lua_State* L)
{
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}

}  // namespace

bool LuaState::CollectStep()
{
    if (lua_cpcall(state, StepCollector, nullptr) == 0) return true;
    FetchError();
    return false;
}
