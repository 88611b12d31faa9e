// What gamepads cost: reading the built-in mapping database (once, when the
// first pad connects) and a pad's frame in the steady state, against
// creating a Lua state with its standard libraries, which every game pays
// at start-up. Prints each as a ratio of that baseline.

#include "BuiltInMappings.h"
#include "GamepadDatabase.h"
#include "GamepadState.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>

namespace {

using namespace Tarn::Pads;

const std::string_view builtIn(builtInMappings, builtInMappingsSize);

void BM_LuaStateWithLibraries(benchmark::State& state)
{
    for (auto _ : state) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        benchmark::DoNotOptimize(L);
        lua_close(L);
    }
}
BENCHMARK(BM_LuaStateWithLibraries);

// The first pad: the whole database is read, then searched (an unknown pad
// is compared with every line).
void BM_FirstPadReadsTheDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        GamepadDatabase database(builtIn);
        benchmark::DoNotOptimize(&database.Find({"Unknown Pad", 0x1234, 0x5678}));
    }
}
BENCHMARK(BM_FirstPadReadsTheDatabase);

// Later pads: a search of the lines read before.
void BM_LaterPadSearchesIt(benchmark::State& state)
{
    GamepadDatabase database(builtIn);
    database.Find({});
    for (auto _ : state) benchmark::DoNotOptimize(&database.Find({"Unknown Pad", 0x1234, 0x5678}));
}
BENCHMARK(BM_LaterPadSearchesIt);

// One frame of a busy pad: a button pressed and released, both sticks moved,
// then every control read.
void BM_PadFrame(benchmark::State& state)
{
    GamepadDatabase database(builtIn);
    GamepadState pad;
    pad.Connect(database.Find({"Microsoft X-Box 360 pad", 0x045e, 0x028e}), std::bitset<rawAxisCount>{0xFF});
    float position = 0.0f;
    for (auto _ : state) {
        position = position > 0.9f ? -1.0f : position + 0.01f;
        pad.BeginFrame();
        pad.SetButton(0, true);
        pad.SetButton(0, false);
        for (const std::uint8_t axis : {RawAxis::X, RawAxis::Y, RawAxis::U, RawAxis::V}) pad.SetAxis(axis, position);
        int down = 0;
        for (int b = 0; b < buttonCount; ++b) down += pad.IsDown(static_cast<Button>(b)) ? 1 : 0;
        float sum = 0.0f;
        for (int a = 0; a < axisCount; ++a) sum += pad.GetAxis(static_cast<Axis>(a));
        benchmark::DoNotOptimize(down);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PadFrame);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    const double baseline = reporter.Time("BM_LuaStateWithLibraries");
    if (baseline <= 0.0) return 0;
    std::printf("\nAgainst creating a Lua state with its libraries (%.1f us):\n", baseline / 1000.0);
    for (const char* name : {"BM_FirstPadReadsTheDatabase", "BM_LaterPadSearchesIt", "BM_PadFrame"})
        std::printf("  %-30s %8.3f x\n", name, reporter.Time(name) / baseline);
    std::printf("(the database: %zu bytes of text, read only when a pad connects)\n", builtIn.size());
    return 0;
}
