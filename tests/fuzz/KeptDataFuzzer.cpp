// libFuzzer target: arbitrary bytes rebuilt as kept data (the form a game's
// Reloading result crosses a restart in). A refusal is fine; crashing,
// reading past the input, or a value that does not survive being written
// and rebuilt again (tables, entries and string bytes counted, so a shared
// table copied twice or an entry lost shows) is not.

#include "KeptData.h"

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Census {
    lua_Number tables = 0, entries = 0, stringBytes = 0;
    bool operator==(const Census&) const = default;
};

void CountScalar(lua_State* L, int index, Census& census)
{
    if (lua_type(L, index) == LUA_TSTRING) census.stringBytes += static_cast<lua_Number>(lua_objlen(L, index));
}

// Counts what the value on top reaches, each table once, breadth first (no
// recursion: a rebuilt chain may be as long as the input allows). Pops it.
int TakeCensus(lua_State* L)
{
    auto* census = static_cast<Census*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    // Stack: value
    lua_newtable(L);
    lua_newtable(L);
    // Stack: value, seen, queue
    CountScalar(L, 1, *census);
    int queued = 0;
    if (lua_istable(L, 1)) {
        lua_pushvalue(L, 1);
        lua_pushboolean(L, 1);
        lua_rawset(L, 2);
        lua_pushvalue(L, 1);
        lua_rawseti(L, 3, ++queued);
    }
    for (int next = 1; next <= queued; ++next) {
        census->tables += 1;
        lua_rawgeti(L, 3, next);
        lua_pushnil(L);
        // Stack: value, seen, queue, table, key
        while (lua_next(L, 4) != 0) {
            census->entries += 1;
            for (int index : {-2, -1}) {
                CountScalar(L, index, *census);
                if (!lua_istable(L, index)) continue;
                lua_pushvalue(L, index);
                lua_rawget(L, 2);
                const bool seen = lua_toboolean(L, -1);
                lua_pop(L, 1);
                if (seen) continue;
                lua_pushvalue(L, index);
                lua_pushboolean(L, 1);
                lua_rawset(L, 2);
                lua_pushvalue(L, index);
                lua_rawseti(L, 3, ++queued);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return 0;
}

struct RoundTrip {
    std::string_view input;
    std::string written;
    Census first, second;
    bool read = false, rewritten = false;
};

int ReadWriteRead(lua_State* L)
{
    auto* trip = static_cast<RoundTrip*>(lua_touserdata(L, 1));
    Tarn::KeptData::Read(L, trip->input);
    trip->read = true;
    // Stack: trip, value
    lua_pushcfunction(L, TakeCensus);
    lua_pushlightuserdata(L, &trip->first);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    // A walk in another order may find a chain deeper than the limit: a
    // refusal here is fine, so the write is protected on its own.
    Tarn::KeptData::Write(L, 2, trip->written);
    trip->rewritten = true;
    return 0;
}

int ReadAgain(lua_State* L)
{
    auto* trip = static_cast<RoundTrip*>(lua_touserdata(L, 1));
    Tarn::KeptData::Read(L, trip->written);
    lua_pushcfunction(L, TakeCensus);
    lua_pushlightuserdata(L, &trip->second);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lua_State* L = luaL_newstate();
    if (L == nullptr) return 0;
    RoundTrip trip;
    trip.input = std::string_view(reinterpret_cast<const char*>(data), size);
    if (lua_cpcall(L, ReadWriteRead, &trip) != 0) {
        // Only the rebuilding may refuse, and only with its reason.
        const char* reason = lua_tostring(L, -1);
        const std::string_view text = reason != nullptr ? reason : "";
        if (trip.read && text.find("nested deeper than") == std::string_view::npos) __builtin_trap();
        if (!trip.read && text.find("the kept data is damaged") == std::string_view::npos &&
            text.find("not enough memory") == std::string_view::npos)
            __builtin_trap();
    } else if (trip.rewritten) {
        // What was written rebuilds, to the same value.
        if (lua_cpcall(L, ReadAgain, &trip) != 0 || !(trip.first == trip.second)) __builtin_trap();
    }
    lua_close(L);
    return 0;
}
