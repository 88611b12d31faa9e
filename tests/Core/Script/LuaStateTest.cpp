#include "LuaState.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

class LuaStateTest : public ::testing::Test {
protected:
    // Loads a script file into the state; returns its path.
    std::string Load(const std::string& code)
    {
        const std::string path = folder.Write("game.lua", code).string();
        lua.DoFile(path);
        return path;
    }

    // Calls a global while capturing what the handler writes to std::cerr.
    bool CallCapturing(const std::string& name, std::string& written)
    {
        ::testing::internal::CaptureStderr();
        const bool ok = lua.Call(name, 0.25);
        written = ::testing::internal::GetCapturedStderr();
        return ok;
    }

    TempFolder folder;
    LuaState lua;
};

TEST_F(LuaStateTest, CallsGlobalsWithTheirArgument)
{
    Load("function Update(dt) seen = dt end");
    EXPECT_TRUE(lua.Call("Update", 0.25));
    lua_getglobal(lua.Get(), "seen");
    EXPECT_EQ(lua_tonumber(lua.Get(), -1), 0.25);
    lua_pop(lua.Get(), 1);
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

TEST_F(LuaStateTest, MissingFunctionIsFalseWithoutRecording)
{
    Load("Draw = false");
    EXPECT_FALSE(lua.Call("Draw"));
    EXPECT_FALSE(lua.Call("Init"));
    EXPECT_EQ(lua.GetLastError(), "");
}

TEST_F(LuaStateTest, LoadErrorsKeepLuaText)
{
    const std::string path = Load("function Init(\n");
    EXPECT_EQ(lua.GetLastError().rfind(path + ":2:", 0), 0u) << lua.GetLastError();
    lua.DoFile(folder.Path().string() + "/absent.lua");
    EXPECT_NE(lua.GetLastError().find("cannot open"), std::string::npos) << lua.GetLastError();
}

TEST_F(LuaStateTest, TracebackTextNamesWhereAndWhat)
{
    const std::string path = Load("function Update(dt)\n  local x = nil + dt\nend\n"
                                  "function Draw() error('boom') end\n"
                                  "function Init() error({}) end\n"
                                  "Number = 5\n");
    std::string written;
    ASSERT_FALSE(CallCapturing("Update", written));
    const std::string updateHead =
        path + ":2 " + path + ":2: attempt to perform arithmetic on a nil value\nstack traceback:\n";
    EXPECT_EQ(lua.GetLastError().rfind(updateHead, 0), 0u) << lua.GetLastError();
    EXPECT_EQ(written, lua.GetLastError() + "\n");

    ASSERT_FALSE(CallCapturing("Draw", written));
    EXPECT_EQ(lua.GetLastError().rfind("[C]:-1(global error) " + path + ":4: boom\nstack traceback:\n", 0), 0u)
        << lua.GetLastError();

    ASSERT_FALSE(CallCapturing("Init", written));
    EXPECT_EQ(lua.GetLastError().rfind("[C]:-1(global error) Runtime error\nstack traceback:\n", 0), 0u)
        << lua.GetLastError();

    // No function ran, so there is no location.
    ASSERT_FALSE(CallCapturing("Number", written));
    EXPECT_EQ(lua.GetLastError(), "? attempt to call a number value\nstack traceback:");
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

// The whole text, the same on LuaJIT and PUC Lua: it starts at the function
// that raised, never at the engine's message handler.
TEST_F(LuaStateTest, TracebackTextIsTheSameOnEveryRuntime)
{
    lua.DoBuffer("local function Inner() error('deep') end\nfunction Update() Inner() end\n"
                 "function Draw() local t = {} t.x.y = 1 end",
                 "@game.lua");
    std::string written;
    ASSERT_FALSE(CallCapturing("Update", written));
    EXPECT_EQ(lua.GetLastError(), "[C]:-1(global error) game.lua:1: deep\nstack traceback:\n"
                                  "\t[C]: in function 'error'\n"
                                  "\tgame.lua:1: in function 'Inner'\n"
                                  "\tgame.lua:2: in function <game.lua:2>");
    ASSERT_FALSE(CallCapturing("Draw", written));
    EXPECT_EQ(lua.GetLastError(), "game.lua:3 game.lua:3: attempt to index field 'x' (a nil value)\n"
                                  "stack traceback:\n"
                                  "\tgame.lua:3: in function <game.lua:3>");
}

// Scripts see the runtime the program was built for (docs/getting-started.md,
// "Lua runtime"): on LuaJIT its `jit` table, its `bit` library and the FFI
// stay, as LuaJIT gives them; PUC Lua has none of them.
TEST_F(LuaStateTest, ScriptsSeeTheRuntimeBuiltFor)
{
    lua.DoBuffer("function Init() seen = tostring(jit ~= nil) .. ' ' .. tostring(bit ~= nil) .. ' '"
                 " .. tostring(pcall(require, 'ffi')) .. ' ' .. _VERSION end",
                 "=probe");
    ASSERT_TRUE(lua.Call("Init")) << lua.GetLastError();
    lua_getglobal(lua.Get(), "seen");
#ifdef LUAJIT_VERSION
    EXPECT_STREQ(lua_tostring(lua.Get(), -1), "true true true Lua 5.1");
#else
    EXPECT_STREQ(lua_tostring(lua.Get(), -1), "false false false Lua 5.1");
#endif
    lua_pop(lua.Get(), 1);
}

TEST_F(LuaStateTest, TracebackSurvivesAReplacedDebugLibrary)
{
    const char* const sabotage[] = {
        "debug = nil",
        "debug.traceback = nil",
        "debug.traceback = function() error('nope') end",
        "debug = setmetatable({}, {__index = function() error('trap') end})",
        "debug.traceback = function() return {} end",
    };
    for (const char* code : sabotage) {
        lua.Open();
        const std::string path = Load(std::string(code) + "\nfunction Update() error('boom') end");
        std::string written;
        ASSERT_FALSE(CallCapturing("Update", written)) << code;
        EXPECT_EQ(lua.GetLastError().rfind("[C]:-1(global error) " + path + ":2: boom\nstack traceback:\n", 0), 0u)
            << code << "\n"
            << lua.GetLastError();
    }
    // A script's own traceback is honoured when it works.
    lua.Open();
    Load("debug.traceback = function() return 'mine' end\nfunction Update() error('boom', 0) end");
    std::string written;
    ASSERT_FALSE(CallCapturing("Update", written));
    EXPECT_EQ(lua.GetLastError(), "[C]:-1(global error) boom\nmine");
}

TEST_F(LuaStateTest, StrictGlobalsDoNotBreakTheLookup)
{
    Load("setmetatable(_G, {__index = function(_, k) error('undeclared ' .. k) end})");
    EXPECT_FALSE(lua.Call("Draw"));
}

// With the collector stepping at every allocation, finalizers run wherever the
// engine allocates; one that raises must surface as a failed call, never as
// an unprotected error that ends the process.
TEST_F(LuaStateTest, RaisingFinalizerIsAnOrdinaryFailure)
{
    Load("collectgarbage('setpause', 0) collectgarbage('setstepmul', 100000)\n"
         "function Update() local p = newproxy(true) getmetatable(p).__gc = function() error('finalizer', 0) end end\n"
         "Number = 7");
    int failures = 0;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 300; ++i) {
        if (!lua.Call("Update", 0.25)) ++failures;
        if (!lua.Call("Name" + std::to_string(i))) ++failures;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_GT(failures, 0);
    EXPECT_NE(lua.GetLastError().find("finalizer"), std::string::npos) << lua.GetLastError();
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

// An error value that is a number is read without converting it on the stack.
TEST_F(LuaStateTest, NumericErrorValues)
{
    Load("function Update() error(12.5, 0) end");
    std::string written;
    ASSERT_FALSE(CallCapturing("Update", written));
    EXPECT_EQ(lua.GetLastError().rfind("[C]:-1(global error) 12.5\nstack traceback:\n", 0), 0u) << lua.GetLastError();
}

TEST_F(LuaStateTest, DebugWritesAFlushedLine)
{
    Load("function Init() Tarn.Debug('one') Tarn.Debug('two\\0x') end");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(lua.Call("Init"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("one\ntwo\0x\n", 10));
}

TEST_F(LuaStateTest, ArgumentsReachArgAndTheMainChunk)
{
    const std::vector<std::string> words = {"one", std::string("t\0o", 3), ""};
    lua.SetArguments("/usr/bin/tarn", "game.lua", words);
    lua.DoBuffer("local a, b, c, d = ...\n"
                 "seen = table.concat({arg[-1], arg[0], #arg, a, #b, tostring(c == ''), tostring(d)}, ' ')",
                 "=test");
    EXPECT_EQ(lua.GetLastError(), "");
    lua_getglobal(lua.Get(), "seen");
    EXPECT_STREQ(lua_tostring(lua.Get(), -1), "/usr/bin/tarn game.lua 3 one 3 true nil");
    lua_pop(lua.Get(), 1);
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

TEST_F(LuaStateTest, WithoutArgumentsTheChunkGetsNone)
{
    lua.DoBuffer("count = select('#', ...)", "=test");
    lua_getglobal(lua.Get(), "count");
    EXPECT_EQ(lua_tonumber(lua.Get(), -1), 0);
    lua_pop(lua.Get(), 1);
}

TEST_F(LuaStateTest, BufferErrorsNameTheChunk)
{
    lua.DoBuffer("local x = 1\nerror('inside')", "@lib/thing.lua");
    EXPECT_EQ(lua.GetLastError(), "lib/thing.lua:2: inside");
    lua.DoBuffer("return {", "@other.lua");
    EXPECT_EQ(lua.GetLastError().rfind("other.lua:1:", 0), 0u) << lua.GetLastError();
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}

}  // namespace

// Plain data handed from one state to a fresh one, as a developer-mode
// reload does it: values survive exactly, anything else is refused.
class KeptDataTest : public LuaStateTest {
protected:
    // What the old state's Keep returns, as the new state's Init sees it:
    // its `check` expression evaluated with the value as `v`.
    bool HandOver(const std::string& returned, const std::string& check, std::string& data)
    {
        lua.Open();
        Load("function Keep() return " + returned + " end");
        if (!lua.CallForData("Keep", data)) return false;
        lua.Open();
        Load("function Init(v) ok = " + check + " end");
        ::testing::internal::CaptureStderr();
        const bool called = lua.CallWithData("Init", data);
        ::testing::internal::GetCapturedStderr();
        if (!called) return false;
        lua_getglobal(lua.Get(), "ok");
        const bool ok = lua_toboolean(lua.Get(), -1);
        lua_pop(lua.Get(), 1);
        return ok;
    }
};

TEST_F(KeptDataTest, PlainValuesSurviveExactly)
{
    const struct {
        const char* returned;
        const char* check;
    } cases[] = {
        {"nil", "v == nil"},
        {"true", "v == true"},
        {"0.1", "v == 0.1"},
        {"-2^53 + 1", "v == -2^53 + 1"},
        {"1/0", "v == 1/0"},
        {"-1/0", "v == -1/0"},
        {"0/0", "v ~= v"},
        {R"('a\0b\n"\\\255')", R"(v == 'a\0b\n"\\\255' and #v == 7)"},
        {"{ 1, 2, x = { y = { 'deep' } }, [true] = 'yes', [2.5] = false }",
         "v[1] == 1 and v[2] == 2 and v.x.y[1] == 'deep' and v[true] == 'yes' and v[2.5] == false"},
        // Every double exactly: the sign of zero, the extremes, what decimal text rounds.
        {"(function() local zero = 0 return -zero end)()", "v == 0 and 1 / v == -1 / 0"},
        {"{ 0.1 + 0.2, -2.25, 2^53, 2^53 + 2, 2^-1074, 2^-1022, 1.7976931348623157e308, -1e-300 }",
         "v[1] == 0.1 + 0.2 and v[2] == -2.25 and v[3] == 2^53 and v[4] == 2^53 + 2 and v[5] == 2^-1074 and "
         "v[5] > 0 and v[6] == 2^-1022 and v[7] == 1.7976931348623157e308 and v[8] == -1e-300"},
        {"{ [0.1 + 0.2] = 'key', [-1/0] = 'minus infinity' }", "v[0.1 + 0.2] == 'key' and v[-1/0] == 'minus infinity'"},
        // A hundred tables deep is the most that is kept.
        {"(function() local t = {} for i = 2, 100 do t = { t } end return t end)()",
         "(function() local n = 0 while v do v, n = v[1], n + 1 end return n == 100 end)()"},
    };
    for (const auto& c : cases) {
        std::string data;
        EXPECT_TRUE(HandOver(c.returned, c.check, data)) << c.returned << " kept as " << data << "\n"
                                                         << lua.GetLastError();
    }
}

TEST_F(KeptDataTest, AnythingElseIsRefusedWithAReason)
{
    const struct {
        const char* returned;
        const char* reason;
    } cases[] = {
        {"print", "a function cannot be kept"},
        {"{ f = coroutine.create(function() end) }", "a thread cannot be kept"},
        {"(function() local t = {} for i = 1, 100 do t = { t } end return t end)()", "nested deeper than 100"},
        {"{ { { print } } }", "a function cannot be kept"},
        {"(function() local s, t = string.rep('x', 2^20), {} for i = 1, 65 do t[i] = s end return t end)()",
         "larger than 64 MB"},
        {"error('no')", "no"},
    };
    for (const auto& c : cases) {
        std::string data;
        lua.Open();
        Load(std::string("function Keep() return ") + c.returned + " end");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(lua.CallForData("Keep", data)) << c.returned;
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(lua.GetLastError().find(c.reason), std::string::npos) << c.returned << ": " << lua.GetLastError();
        EXPECT_EQ(lua_gettop(lua.Get()), 0);
    }
}

// A table reached twice is kept once and arrives as one table: sharing costs
// nothing, however often it repeats, and a table may hold itself.
TEST_F(KeptDataTest, SharedTablesArriveShared)
{
    const struct {
        const char* returned;
        const char* check;
    } cases[] = {
        // 2^40 paths through 41 tables.
        {"(function() local t = {} for i = 1, 40 do t = { t, t } end return t end)()",
         "(function() local n = 0 while v do if v[1] ~= v[2] then return false end v, n = v[1], n + 1 end "
         "return n == 41 end)()"},
        {"(function() local t = { name = 'root' } t.self = t return t end)()", "v.self == v and v.name == 'root'"},
        {"(function() local root = { kids = {} } for i = 1, 3 do root.kids[i] = { parent = root } end return root "
         "end)()",
         "v.kids[3].parent == v and v.kids[1].parent == v and v.kids[1] ~= v.kids[2]"},
        {"(function() local k = { 'key' } return { [k] = k, other = { k } } end)()",
         "(function() local k = next(v, nil) if type(k) ~= 'table' then k = next(v, k) end "
         "return v[k] == k and v.other[1] == k and k[1] == 'key' end)()"},
    };
    for (const auto& c : cases) {
        std::string data;
        EXPECT_TRUE(HandOver(c.returned, c.check, data)) << c.returned << "\n" << lua.GetLastError();
        EXPECT_LT(data.size(), 1000u) << c.returned;
    }
}

// The form is the engine's own, but whatever it is given, rebuilding either
// succeeds or refuses with a reason; it never reads past the end.
TEST_F(KeptDataTest, DamagedFormsAreRefused)
{
    Load("function Init(v) end");
    const std::string damaged[] = {
        "",                                           // nothing
        "x",                                          // no such tag
        std::string("d\0\0\0", 4),                    // a number cut short
        "s\005abc",                                   // a string longer than what is left
        "s\xff\xff\xff\xff\xff\x01",                  // a count wider than any form
        "{",                                          // a table never closed
        "{t",                                         // a key without its value
        "{nt}",                                       // a nil key
        std::string("{d\0\0\0\0\0\0\xf8\x7ft}", 12),  // a NaN key
        "@\x01",                                      // no table made yet
        "{@\x02t}",                                   // a table not made yet
        "nn",                                         // bytes after the value
        // 101 tables, each the value of `true` in the one before: too deep
        [] {
            std::string form;
            for (int i = 1; i < 101; ++i) form += "{t";
            return form + "{}" + std::string(100, '}');
        }(),
    };
    for (const std::string& form : damaged) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(lua.CallWithData("Init", form)) << form;
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(lua.GetLastError().find("the kept data is damaged"), std::string::npos) << form;
        EXPECT_EQ(lua_gettop(lua.Get()), 0);
    }
}

TEST_F(KeptDataTest, MissingFunctionsKeepNothing)
{
    std::string data = "stale";
    EXPECT_TRUE(lua.CallForData("Keep", data));
    EXPECT_EQ(data, "n") << "the form of nil";
    EXPECT_FALSE(lua.CallWithData("Init", "{}"));
    EXPECT_EQ(lua.GetLastError(), "");
    EXPECT_EQ(lua_gettop(lua.Get()), 0);
}
