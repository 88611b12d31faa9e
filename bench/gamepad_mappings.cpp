// What gamepads cost: reading the built-in mapping database (once, when the
// first pad connects) and a pad's frame in the steady state, against
// creating a Lua state with its standard libraries, which every game pays
// at start-up. Prints each as a ratio of that baseline; and a game's own
// mapping lines added line by line, as a ratio of adding them in one call.

#include "BuiltInMappings.h"
#include "GamepadDatabase.h"
#include "GamepadState.h"
#include "Gamepads.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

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

// A game adding its own 20,000 mapping lines while pads are connected, in
// one call or one call per line: each call maps the connected pads again,
// so a line-by-line load stays linear only if finding a pad's mapping does
// not walk every line added before.
class ConnectedPads final : public IJoystickSource {
public:
    bool Describe(int slot, DeviceDescription& description) override
    {
        // Pads that no line names, so every search looks as far as it can.
        if (slot >= 2) return false;
        description = {{slot == 0 ? "Unlisted Pad" : "", static_cast<std::uint16_t>(0x1230 + slot), 0x4567},
                       std::bitset<rawAxisCount>{0xFF}};
        return true;
    }
};

constexpr int addedLines = 20000;

const std::vector<std::string>& AddedLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < addedLines; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "03000000%08x0000%08x0000,Pad %d,a:b1,b:b2,leftx:a0,\n", 0x10000 + i,
                          0x20000 + i, i);
            made.emplace_back(line);
        }
        return made;
    }();
    return lines;
}

void BM_MappingsInOneCall(benchmark::State& state)
{
    std::string all;
    for (const std::string& line : AddedLines()) all += line;
    for (auto _ : state) {
        ConnectedPads source;
        Gamepads pads(source, builtIn);
        pads.BeginFrame();
        benchmark::DoNotOptimize(pads.AddMappings(all));
    }
}
BENCHMARK(BM_MappingsInOneCall)->Unit(benchmark::kMillisecond);

void BM_MappingsLineByLine(benchmark::State& state)
{
    for (auto _ : state) {
        ConnectedPads source;
        Gamepads pads(source, builtIn);
        pads.BeginFrame();
        for (const std::string& line : AddedLines()) benchmark::DoNotOptimize(pads.AddMappings(line));
    }
}
BENCHMARK(BM_MappingsLineByLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    const double oneCall = reporter.Time("BM_MappingsInOneCall");
    if (oneCall > 0.0)
        std::printf("\n%d mapping lines added one call per line, two pads connected: %.2f x one call\n", addedLines,
                    reporter.Time("BM_MappingsLineByLine") / oneCall);
    const double baseline = reporter.Time("BM_LuaStateWithLibraries");
    if (baseline <= 0.0) return 0;
    std::printf("\nAgainst creating a Lua state with its libraries (%.1f us):\n", baseline / 1000.0);
    for (const char* name : {"BM_FirstPadReadsTheDatabase", "BM_LaterPadSearchesIt", "BM_PadFrame"})
        std::printf("  %-30s %8.3f x\n", name, reporter.Time(name) / baseline);
    std::printf("(the database: %zu bytes of text, read only when a pad connects)\n", builtIn.size());
    return 0;
}
