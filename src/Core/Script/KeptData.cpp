/*
 * Turns a Lua value into a byte string and rebuilds it from one. A Writer tags each value with one
 * byte: numbers are stored as their eight raw bytes, string lengths and table numbers as base-128
 * counts. A table met again becomes a back-reference to the order of its first visit, so shared
 * and cyclic tables survive the round trip. A Reader checks every byte and raises "the kept data
 * is damaged" on malformed input. Both keep a scratch table at a fixed stack index and remove it
 * before returning.
 */
#include "KeptData.h"

#include <lua.hpp>

#include <climits>
#include <cstring>

// Lua errors leave these functions by longjmp on PUC Lua: nothing below owns
// anything that needs a destructor.

namespace Tarn::KeptData {

namespace {

// The bytes are copied as the machine stores them, so a form reads back only on a machine with the
// same number layout.
static_assert(sizeof(lua_Number) == 8, "numbers travel as eight bytes");

class Writer {
public:
    Writer(lua_State* L, std::string& out) : L(L), out(out) {}

    // Stack: ... value. Leaves the stack as it found it.
    void Value(int index, int depth)
    {
        switch (lua_type(L, index)) {
        case LUA_TNIL:
            Put("n", 1);
            break;
        case LUA_TBOOLEAN:
            Put(lua_toboolean(L, index) ? "t" : "f", 1);
            break;
        case LUA_TNUMBER: {
            const lua_Number number = lua_tonumber(L, index);
            char bytes[1 + sizeof number] = {'d'};
            std::memcpy(bytes + 1, &number, sizeof number);
            Put(bytes, sizeof bytes);
            break;
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            Put("s", 1);
            // The explicit length keeps embedded zero bytes.
            Count(length);
            Put(text, length);
            break;
        }
        case LUA_TTABLE:
            Table(index, depth + 1);
            break;
        default:
            luaL_error(L, "a %s cannot be kept: only nil, booleans, numbers, strings and tables of them",
                       luaL_typename(L, index));
        }
    }

    // The table of numbers given so far, at a fixed stack index.
    void SetSeen(int index) { seen = index; }

private:
    void Table(int index, int depth)
    {
        // Turns a relative index into an absolute one before the pushes below shift the top.
        const int table = index > 0 ? index : lua_gettop(L) + index + 1;
        luaL_checkstack(L, 4, "keeping data");
        lua_pushvalue(L, table);
        lua_rawget(L, seen);
        // Stack: ..., number or nil
        if (lua_isnumber(L, -1)) {
            const auto number = static_cast<std::size_t>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            Put("@", 1);
            Count(number);
            return;
        }
        lua_pop(L, 1);
        // Only new tables are depth-checked, since a back-reference adds no nesting.
        if (depth > deepestTables) luaL_error(L, "tables nested deeper than %d cannot be kept", deepestTables);
        lua_pushvalue(L, table);
        // Numbered from 1 in order of first visit, the same order in which the Reader counts made.
        lua_pushnumber(L, static_cast<lua_Number>(++tables));
        lua_rawset(L, seen);
        Put("{", 1);
        lua_pushnil(L);
        // Stack: ..., key
        while (lua_next(L, table) != 0) {
            // Stack: ..., key, value
            Value(-2, depth);
            Value(-1, depth);
            // Pops only the value; the key stays for the next lua_next.
            lua_pop(L, 1);
        }
        Put("}", 1);
    }

    // Low seven bits come first, and the high bit marks that more follow. 300 becomes 0xAC 0x02.
    // Ten bytes hold any 64-bit count.
    void Count(std::size_t count)
    {
        char bytes[10];
        std::size_t used = 0;
        do {
            const auto low = static_cast<unsigned char>(count & 0x7f);
            count >>= 7;
            bytes[used++] = static_cast<char>(count != 0 ? low | 0x80 : low);
        } while (count != 0);
        Put(bytes, used);
    }

    void Put(const char* bytes, std::size_t count)
    {
        // Written as a subtraction so that written + count cannot overflow; written never passes
        // largestForm.
        if (count > largestForm - written)
            luaL_error(L, "the data is larger than %d MB and cannot be kept", static_cast<int>(largestForm >> 20));
        out.append(bytes, count);
        written += count;
    }

    lua_State* L;
    std::string& out;
    int seen = 0;
    std::size_t tables = 0;
    std::size_t written = 0;
};

class Reader {
public:
    Reader(lua_State* L, std::string_view form, int tables)
        : L(L), at(form.data()), end(form.data() + form.size()), tables(tables)
    {
    }

    // Pushes the next value.
    void Value(int depth)
    {
        switch (Byte()) {
        case 'n':
            lua_pushnil(L);
            break;
        case 'f':
            lua_pushboolean(L, 0);
            break;
        case 't':
            lua_pushboolean(L, 1);
            break;
        case 'd': {
            lua_Number number;
            // Checks the bytes left before copying; memcpy needs no alignment.
            if (end - at < static_cast<std::ptrdiff_t>(sizeof number)) Damaged();
            std::memcpy(&number, at, sizeof number);
            at += sizeof number;
            lua_pushnumber(L, number);
            break;
        }
        case 's': {
            const std::size_t length = Count();
            if (length > static_cast<std::size_t>(end - at)) Damaged();
            lua_pushlstring(L, at, length);
            at += length;
            break;
        }
        case '{':
            Table(depth + 1);
            break;
        case '@': {
            const std::size_t number = Count();
            // A reference must name a table already made, from 1 to made. Because a table is
            // listed before its fields are read, a reference to an enclosing table resolves.
            if (number == 0 || number > made) Damaged();
            lua_rawgeti(L, tables, static_cast<int>(number));
            break;
        }
        default:
            Damaged();
        }
    }

    bool AtEnd() const { return at == end; }

    [[noreturn]] void Damaged()
    {
        luaL_error(L, "the kept data is damaged");
        __builtin_unreachable();  // luaL_error never returns
    }

private:
    void Table(int depth)
    {
        // The INT_MAX bound keeps the int cast in lua_rawseti in range.
        if (depth > deepestTables || made >= INT_MAX) Damaged();
        luaL_checkstack(L, 4, "rebuilding kept data");
        lua_newtable(L);
        // The table is listed before any of its fields are read, so the fields can refer back to
        // it.
        lua_pushvalue(L, -1);
        lua_rawseti(L, tables, static_cast<int>(++made));
        for (;;) {
            if (at == end) Damaged();
            if (*at == '}') {
                ++at;
                return;
            }
            // Stack: ..., table
            Value(depth);
            // lua_rawset would raise on a nil or NaN key, so such keys are reported as damage
            // first; NaN is the only number unequal to itself.
            if (lua_isnil(L, -1) || (lua_isnumber(L, -1) && lua_tonumber(L, -1) != lua_tonumber(L, -1))) Damaged();
            Value(depth);
            // Stack: ..., table, key, value
            lua_rawset(L, -3);
        }
    }

    unsigned char Byte()
    {
        if (at == end) Damaged();
        return static_cast<unsigned char>(*at++);
    }

    // A count never exceeds the form's own size, so anything wider is damage.
    std::size_t Count()
    {
        std::size_t count = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = Byte();
            // The byte is read before the check, so a form that ends here also reports damage. At
            // most five bytes are taken: shifts 0 to 28. For 0xAC 0x02: 0x2C, then 2 << 7 = 256,
            // total 300.
            if (shift > 28) Damaged();
            count |= static_cast<std::size_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) break;
        }
        return count;
    }

    lua_State* L;
    const char* at;
    const char* end;
    int tables;  // stack index of the list of tables made so far
    std::size_t made = 0;
};

}  // namespace

void Write(lua_State* L, int index, std::string& out)
{
    const int value = index > 0 ? index : lua_gettop(L) + index + 1;
    luaL_checkstack(L, 2, "keeping data");
    lua_newtable(L);
    // Stack: ..., seen
    Writer writer(L, out);
    // The seen table sits just above the value, at an index that stays fixed while the writer
    // pushes.
    writer.SetSeen(lua_gettop(L));
    writer.Value(value, 0);
    lua_pop(L, 1);
}

void Read(lua_State* L, std::string_view form)
{
    luaL_checkstack(L, 2, "rebuilding kept data");
    lua_newtable(L);
    // Stack: ..., tables
    const int tables = lua_gettop(L);
    Reader reader(L, form, tables);
    // A form holds exactly one top-level value; leftover bytes count as damage.
    reader.Value(0);
    if (!reader.AtEnd()) reader.Damaged();
    // Stack: ..., tables, value
    lua_remove(L, tables);
}

}  // namespace Tarn::KeptData
