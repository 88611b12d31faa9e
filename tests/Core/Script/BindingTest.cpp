/*
 * Tests the Tarn::Binding layer that exposes C++ to Lua. Bind turns a method or function pointer
 * into a named Function. PublishModule places an object under Tarn with methods called by colon,
 * PublishFunctions adds free functions to Tarn, and PublishConstants adds a lookup table that
 * raises on unknown names. Arguments are checked strictly against the C++ signature, any mismatch
 * raises an overload error naming the candidate, numbers reach int parameters through ToInt, and
 * C++ exceptions become Lua errors. A counting allocator shows that a successful call allocates
 * nothing and that running out of memory while building a result is an ordinary Lua error.
 */
#include "Binding.h"
#include "Support/LuaFixture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

using namespace Tarn::Binding;

// Each method exercises one conversion: ints, float and double, bool, strings, a vector returned
// as a table, a thrown exception, and a void result.
class Probe {
public:
    int Add(int a, int b) { return a + b; }
    double Scale(float f, double d) { return f * d; }
    bool Not(bool b) const { return !b; }
    std::string Echo(const std::string& text) { return text; }
    std::vector<int> Range(int n) { return std::vector<int>(static_cast<std::size_t>(n), 7); }
    void Throw(const std::string& text) { throw std::runtime_error(text); }
    void Store(int value) { stored = value; }
    int stored = -1;
};

// A second module, so a call can be handed the wrong module as self.
class Other {
public:
    int Get() { return 1; }
};

int Twice(int value) { return value * 2; }

class BindingTest : public LuaFixture {
protected:
    BindingTest()
    {
        // Static constexpr arrays are built at compile time and live for the whole program,
        // outlasting each fixture.
        static constexpr Function probeMethods[] = {
            Bind<&Probe::Add>("Add"),     Bind<&Probe::Scale>("Scale"), Bind<&Probe::Not>("Not"),
            Bind<&Probe::Echo>("Echo"),   Bind<&Probe::Range>("Range"), Bind<&Probe::Throw>("Throw"),
            Bind<&Probe::Store>("Store"),
        };
        static constexpr Function otherMethods[] = {Bind<&Other::Get>("Get")};
        static constexpr Function functions[] = {Bind<&Twice>("Twice")};
        static constexpr Constant keys[] = {{"A", 0}, {"Escape", 36}};
        PublishModule(L, "Probe", probe, probeMethods);
        PublishModule(L, "Other", other, otherMethods);
        PublishFunctions(L, functions);
        PublishConstants(L, "Keys", keys);
    }

    Probe probe;
    Other other;
};

TEST(ToIntTest, RoundsHalvesToEvenAndSaturates)
{
    const struct {
        double in;
        int out;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-7.0, -7},
        {1e20, INT_MAX},
        {-1e20, INT_MIN},
        {2147483647.4, INT_MAX},
        {-2147483648.6, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
    };
    // Ties round to even, so 2.5 gives 2 and 3.5 gives 4. Values beyond the int range and
    // infinities clamp to INT_MAX or INT_MIN, and NaN gives 0.
    for (const auto& c : cases) EXPECT_EQ(ToInt(c.in), c.out) << "input " << c.in;
}

TEST_F(BindingTest, ConvertsArgumentsAndResults)
{
    // Each argument goes through ToInt, so 2.5 becomes 2 and 3.5 becomes 4, summing to 6; likewise
    // -1.5 becomes -2 and 0.5 becomes 0.
    EXPECT_EQ(Eval("Tarn.Probe:Add(2.5, 3.5)"), "6");
    EXPECT_EQ(Eval("Tarn.Probe:Add(-1.5, 0.5)"), "-2");
    EXPECT_EQ(Eval("Tarn.Probe:Scale(0.5, 3)"), "1.5");
    EXPECT_EQ(Eval("Tarn.Probe:Not(false)"), "true");
    EXPECT_EQ(Eval("Tarn.Twice(21)"), "42");
    // 0/0 is NaN, which ToInt turns into 0. A void method returns nothing, so the call's value is
    // nil.
    EXPECT_EQ(Run("assert(Tarn.Probe:Store(0/0) == nil)"), "");
    EXPECT_EQ(probe.stored, 0);
}

TEST_F(BindingTest, StringsKeepZeroBytes)
{
    // 'a\0b\0' is four bytes and Echo returns all four, so the length travels with the text rather
    // than being found by a zero byte.
    EXPECT_EQ(Run("local s = 'a\\0b\\0' assert(Tarn.Probe:Echo(s) == s) assert(#Tarn.Probe:Echo(s) == 4)"), "");
}

TEST_F(BindingTest, ListResultIsAFreshTable)
{
    // Two calls give distinct tables indexed from 1 to n, with nothing at 0 or n + 1. Range(0)
    // gives an empty table.
    EXPECT_EQ(Run("local a, b = Tarn.Probe:Range(3), Tarn.Probe:Range(3)\n"
                  "assert(a ~= b and #a == 3 and a[1] == 7 and a[3] == 7 and a[0] == nil and a[4] == nil)\n"
                  "assert(next(Tarn.Probe:Range(0)) == nil)"),
              "");
}

TEST_F(BindingTest, MismatchesRaiseTheOverloadError)
{
    // Whatever the mismatch, the error lists the module, the method with a colon, and the Lua
    // types expected.
    const std::string add = "No matching overload found, candidates:\nTarn.Probe:Add(number, number)";
    const struct {
        const char* call;
        std::string error;
    } cases[] = {
        {"Tarn.Probe:Add('1', 2)", add},            // numeric strings are not numbers
        {"Tarn.Probe:Add(1)", add},                 // too few
        {"Tarn.Probe:Add(1, 2, 3)", add},           // too many
        {"Tarn.Probe.Add(1, 2)", add},              // dot instead of colon
        {"Tarn.Probe.Add(Tarn.Other, 1, 2)", add},  // another module as self
        {"Tarn.Probe.Add({}, 1, 2)", add},          // a table as self
        {"Tarn.Probe.Add(io.stdout, 1, 2)", add},   // foreign userdata as self
        {"Tarn.Probe:Not(1)", "No matching overload found, candidates:\nTarn.Probe:Not(boolean)"},
        {"Tarn.Probe:Not(nil)", "No matching overload found, candidates:\nTarn.Probe:Not(boolean)"},
        {"Tarn.Probe:Echo(12)", "No matching overload found, candidates:\nTarn.Probe:Echo(string)"},
        {"Tarn.Probe:Scale(true, 1)", "No matching overload found, candidates:\nTarn.Probe:Scale(number, number)"},
        {"Tarn.Twice('2')", "No matching overload found, candidates:\nTarn.Twice(number)"},
        {"Tarn.Other:Get(1)", "No matching overload found, candidates:\nTarn.Other:Get()"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.call), c.error) << c.call;
}

TEST_F(BindingTest, ExceptionsBecomeLuaErrors)
{
    // Thrown text is quoted after "std::exception:", and percent signs come through unchanged.
    EXPECT_EQ(Run("Tarn.Probe:Throw('boom')"), "std::exception: 'boom'");
    // pcall sees the same text; the state stays usable afterwards.
    EXPECT_EQ(Run("local ok, e = pcall(Tarn.Probe.Throw, Tarn.Probe, 'x')\n"
                  "assert(not ok and e == \"std::exception: 'x'\")\n"
                  "assert(Tarn.Probe:Add(1, 1) == 2)"),
              "");
    // Text that looks like a format string is kept as it is.
    EXPECT_EQ(Run("Tarn.Probe:Throw('%s %d %%')"), "std::exception: '%s %d %%'");
}

TEST_F(BindingTest, ModuleObjectsAreProtected)
{
    EXPECT_EQ(Eval("tostring(Tarn.Probe)"), "Tarn.Probe");
    EXPECT_EQ(Eval("getmetatable(Tarn.Probe)"), "false");
    // getmetatable gives false instead of the real metatable, and setmetatable raises an error.
    EXPECT_NE(Run("setmetatable(Tarn.Probe, {})"), "");
}

TEST_F(BindingTest, ConstantTables)
{
    EXPECT_EQ(Eval("Tarn.Keys.Escape"), "36");
    EXPECT_EQ(Eval("Tarn.Keys.A"), "0");
    // Reading a name the constant table lacks raises an error rather than giving nil.
    EXPECT_EQ(Run("local x = Tarn.Keys.Nope"), "no static 'Nope' in class 'Keys'");
}

TEST_F(BindingTest, PublishingReusesTheTarnTable)
{
    EXPECT_EQ(Run("assert(Tarn.Probe and Tarn.Other and Tarn.Twice and Tarn.Keys)"), "");
    EXPECT_EQ(Run("Tarn.Mine = 5"), "");
    static constexpr Function more[] = {Bind<&Twice>("Again")};
    // A later PublishFunctions adds to the existing Tarn table, so the script's Mine is still
    // there and 5 + 2 gives 7.
    PublishFunctions(L, more);
    EXPECT_EQ(Eval("Tarn.Mine + Tarn.Again(1)"), "7");
}

}  // namespace

namespace {

// Counts every allocation Lua makes, to show that a successful call costs
// none; refuses blocks above a size, to make Lua run out of memory.
struct CountingAllocator {
    // Follows the lua_Alloc contract. Size 0 frees and returns null. A request above largest
    // returns null, which Lua reports as out of memory. Anything else is counted and handed to
    // realloc.
    static void* Allocate(void* self, void* block, size_t, size_t size)
    {
        auto* counter = static_cast<CountingAllocator*>(self);
        if (size == 0) {
            std::free(block);
            return nullptr;
        }
        if (size > counter->largest) return nullptr;
        ++counter->allocations;
        return std::realloc(block, size);
    }
    long allocations = 0;
    size_t largest = SIZE_MAX;
};

TEST(BindingCostTest, SuccessfulCallsAllocateNothing)
{
    CountingAllocator counter;
    lua_State* L = lua_newstate(&CountingAllocator::Allocate, &counter);
    luaL_openlibs(L);
    Probe probe;
    static constexpr Function methods[] = {Bind<&Probe::Add>("Add"), Bind<&Probe::Not>("Not")};
    PublishModule(L, "Probe", probe, methods);
    ASSERT_EQ(
        luaL_dostring(L, "local p = Tarn.Probe function Loop(n) for i = 1, n do p:Add(i, 2.5) p:Not(true) end end"), 0);
    lua_gc(L, LUA_GCSTOP, 0);
    // Warmed up long enough for LuaJIT to compile the loop: recording its
    // traces allocates, once.
    lua_getglobal(L, "Loop");
    lua_pushnumber(L, 10000);
    lua_call(L, 1, 0);
    // The second 10000-iteration run, after the warm-up, must not add a single allocation for
    // either bound call.
    const long before = counter.allocations;
    lua_getglobal(L, "Loop");
    lua_pushnumber(L, 10000);
    lua_call(L, 1, 0);
    EXPECT_EQ(counter.allocations, before);
    lua_close(L);
}

// Running out of memory while the result table is built is a Lua error, and
// the C++ result it was built from is still freed (the sanitizer build's leak
// check sees it otherwise).
TEST(BindingCostTest, OutOfMemoryWhilePushingAResult)
{
    CountingAllocator counter;
    lua_State* L = lua_newstate(&CountingAllocator::Allocate, &counter);
    luaL_openlibs(L);
    Probe probe;
    static constexpr Function methods[] = {Bind<&Probe::Range>("Range"), Bind<&Probe::Echo>("Echo")};
    PublishModule(L, "Probe", probe, methods);
    // With blocks above 64 KiB refused, a table for a million entries cannot be built, but
    // Range(3) still can. pcall turns the first failure into false with "not enough memory", and
    // the state stays usable for the second call.
    counter.largest = 64 * 1024;
    ASSERT_EQ(luaL_dostring(L, "local ok, e = pcall(Tarn.Probe.Range, Tarn.Probe, 1000000) small = #Tarn.Probe:Range(3)"
                               " return tostring(ok) .. ' ' .. tostring(e) .. ' ' .. small"),
              0)
        << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "false not enough memory 3");
    lua_close(L);
}

}  // namespace
