// Registration side of the binding layer: builds the method tables, the
// module objects and the constant tables, and raises the layer's errors.

#include "Binding.h"

#include <cstdio>

namespace Tarn::Binding {

namespace {

// Big enough for any realistic exception text; longer ones are cut.
thread_local char pendingError[4096];

const char* const tarnTable = "Tarn";

// Pushes "Tarn.<className>:<name>(types)" (or "Tarn.<name>(types)").
void PushSignature(lua_State* L, const char* className, const Function& function)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    luaL_addstring(&buffer, tarnTable);
    luaL_addchar(&buffer, '.');
    if (className != nullptr) {
        luaL_addstring(&buffer, className);
        luaL_addchar(&buffer, ':');
    }
    luaL_addstring(&buffer, function.name);
    luaL_addchar(&buffer, '(');
    for (std::size_t i = 0; i < function.parameterCount; ++i) {
        if (i > 0) luaL_addstring(&buffer, ", ");
        luaL_addstring(&buffer, function.parameters[i]);
    }
    luaL_addchar(&buffer, ')');
    luaL_pushresult(&buffer);
}

// Stack: table -> table (with the functions set as closures over their signatures)
void SetFunctions(lua_State* L, const char* className, std::span<const Function> functions)
{
    for (const Function& function : functions) {
        PushSignature(L, className, function);
        lua_pushcclosure(L, function.call, 1);
        lua_setfield(L, -2, function.name);
    }
}

int ModuleToString(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

int MissingConstant(lua_State* L)
{
    // Stack: table, key
    const char* name = lua_tostring(L, 2);
    lua_pushfstring(L, "no static '%s' in class '%s'", name != nullptr ? name : "?",
                    lua_tostring(L, lua_upvalueindex(1)));
    return lua_error(L);
}

}  // namespace

namespace Detail {

void StoreException(const char* what) noexcept
{
    std::snprintf(pendingError, sizeof pendingError, "std::exception: '%s'", what);
}

void StoreUnknownException() noexcept
{
    std::snprintf(pendingError, sizeof pendingError, "%s", "unknown C++ exception");
}

int RaiseStoredException(lua_State* L)
{
    lua_pushstring(L, pendingError);
    return lua_error(L);
}

namespace {

// Registry key of the C function that runs a push under protection.
const char pusherKey = 0;

struct PushRequest {
    void (*push)(lua_State*, const void*);
    const void* value;
};

int RunPush(lua_State* L)
{
    const auto* request = static_cast<const PushRequest*>(lua_touserdata(L, 1));
    request->push(L, request->value);
    return 1;
}

}  // namespace

// Made when the first functions are published, before any bound call runs.
void RegisterPusher(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&pusherKey));
    lua_pushcfunction(L, RunPush);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool ProtectedPush(lua_State* L, void (*push)(lua_State*, const void*), const void* value)
{
    PushRequest request{push, value};
    lua_pushlightuserdata(L, const_cast<char*>(&pusherKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &request);
    // Stack: pusher, request
    return lua_pcall(L, 1, 1, 0) == 0;
}

int RaiseNoMatch(lua_State* L)
{
    lua_pushliteral(L, "No matching overload found, candidates:\n");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_concat(L, 2);
    return lua_error(L);
}

}  // namespace Detail

void Push(lua_State* L, const std::vector<int>& values)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        lua_pushnumber(L, values[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void Push(lua_State* L, const std::vector<std::string>& values)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        Push(L, values[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void PushTarnTable(lua_State* L)
{
    lua_getglobal(L, tarnTable);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    Detail::RegisterPusher(L);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, tarnTable);
}

void PublishFunctions(lua_State* L, std::span<const Function> functions)
{
    PushTarnTable(L);
    SetFunctions(L, nullptr, functions);
    lua_pop(L, 1);
}

void PublishModule(lua_State* L, const char* className, void* object, const void* tag,
                   std::span<const Function> methods)
{
    PushTarnTable(L);
    auto* box = static_cast<ModuleBox*>(lua_newuserdata(L, sizeof(ModuleBox)));
    box->object = object;
    box->tag = tag;
    // Stack: Tarn, box
    lua_createtable(L, 0, 3);
    lua_createtable(L, 0, static_cast<int>(methods.size()));
    SetFunctions(L, className, methods);
    lua_setfield(L, -2, "__index");
    lua_pushfstring(L, "%s.%s", tarnTable, className);
    lua_pushcclosure(L, ModuleToString, 1);
    lua_setfield(L, -2, "__tostring");
    // Scripts cannot swap the metatable and so cannot forge a module object.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    // Stack: Tarn, box
    lua_setfield(L, -2, className);
    lua_pop(L, 1);
}

void PublishConstants(lua_State* L, const char* className, std::span<const Constant> constants)
{
    PushTarnTable(L);
    lua_createtable(L, 0, static_cast<int>(constants.size()));
    for (const Constant& constant : constants) {
        lua_pushnumber(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
    lua_createtable(L, 0, 1);
    lua_pushstring(L, className);
    lua_pushcclosure(L, MissingConstant, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    // Stack: Tarn, constants
    lua_setfield(L, -2, className);
    lua_pop(L, 1);
}

}  // namespace Tarn::Binding
