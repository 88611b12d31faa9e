/*
 * Each fixture owns a new Lua state with the standard libraries, closed in the destructor. Run and
 * Eval load a chunk named "test", call it protected and pop any error message so the stack ends
 * empty. Run checks that as an expectation.
 */
#include "Support/LuaFixture.h"

LuaFixture::LuaFixture() : L(luaL_newstate()) { luaL_openlibs(L); }

LuaFixture::~LuaFixture() { lua_close(L); }

std::string LuaFixture::Run(const std::string& code)
{
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        error = text != nullptr ? text : "(non-string error)";
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 0) << "the Lua stack was left unbalanced";
    return error;
}

std::string LuaFixture::Eval(const std::string& expression)
{
    // tostring turns any result into text, so nil reads as "nil".
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = std::string("error: ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}
