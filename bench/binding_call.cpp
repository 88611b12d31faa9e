// Cost of a Lua -> C++ method call through the binding layer, against a
// hand-written lua_CFunction doing the same checks and the same work.
// Both are driven by the same Lua loop; the empty loop is measured too so the
// call cost itself can be read off. Prints the ratio bound / hand-written,
// then runs its twin linked against the other Lua runtime (when built) and
// prints both runtimes side by side.

#include "Binding.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Sprites {
public:
    void DrawImage(int image, int x, int y) { checksum += image + x + y; }
    long long checksum = 0;
};

// What a careful author would write by hand for DrawImage(image, x, y).
int HandWrittenDrawImage(lua_State* L)
{
    auto* self = Tarn::Binding::ToModule<Sprites>(L, 1);
    if (lua_gettop(L) != 4 || self == nullptr || lua_type(L, 2) != LUA_TNUMBER || lua_type(L, 3) != LUA_TNUMBER ||
        lua_type(L, 4) != LUA_TNUMBER)
        return luaL_error(L, "bad arguments");
    self->DrawImage(Tarn::Binding::ToInt(lua_tonumber(L, 2)), Tarn::Binding::ToInt(lua_tonumber(L, 3)),
                    Tarn::Binding::ToInt(lua_tonumber(L, 4)));
    return 0;
}

struct Scene {
    Scene()
    {
        luaL_openlibs(L);
        static constexpr Tarn::Binding::Function methods[] = {
            Tarn::Binding::Bind<&Sprites::DrawImage>("DrawImage"),
            {"HandWritten", &HandWrittenDrawImage, nullptr, 0},
        };
        Tarn::Binding::PublishModule(L, "Graphics", sprites, methods);
        luaL_dostring(L, R"(
            local g = Tarn.Graphics
            function Bound(n) for i = 1, n do g:DrawImage(1, i, 20.5) end end
            function Hand(n) for i = 1, n do g:HandWritten(1, i, 20.5) end end
            function Empty(n) local s = 0 for i = 1, n do s = s + i end return s end
        )");
    }
    ~Scene() { lua_close(L); }

    void Loop(const char* name, int n)
    {
        lua_getglobal(L, name);
        lua_pushnumber(L, n);
        lua_call(L, 1, 0);
    }

    lua_State* L = luaL_newstate();
    Sprites sprites;
};

constexpr int callsPerIteration = 10000;

void Run(benchmark::State& state, const char* loop)
{
    Scene scene;
    for (auto _ : state) scene.Loop(loop, callsPerIteration);
    benchmark::DoNotOptimize(scene.sprites.checksum);
    state.SetItemsProcessed(state.iterations() * callsPerIteration);
}

void BoundCall(benchmark::State& state) { Run(state, "Bound"); }
void HandWrittenCall(benchmark::State& state) { Run(state, "Hand"); }
void EmptyLoop(benchmark::State& state) { Run(state, "Empty"); }

BENCHMARK(EmptyLoop);
BENCHMARK(HandWrittenCall);
BENCHMARK(BoundCall);

// Nanoseconds per loop step of each benchmark.
struct Summary {
    double empty = 0, hand = 0, bound = 0;
};

// "runtime   empty  hand  bound  bound/hand  call only".
void PrintSummary(const char* runtime, const Summary& s)
{
    if (s.hand <= s.empty) {
        std::printf("%-8s (no figures)\n", runtime);
        return;
    }
    std::printf("%-8s %10.2f %10.2f %10.2f %10.3f %10.3f\n", runtime, s.empty, s.hand, s.bound, s.bound / s.hand,
                (s.bound - s.empty) / (s.hand - s.empty));
}

#ifdef TARN_OTHER_BENCH_BINDING
// Runs the twin with the same arguments and reads its summary line.
Summary RunTwin(int argc, char** argv)
{
    std::string command = TARN_OTHER_BENCH_BINDING " --summary";
    for (int i = 1; i < argc; ++i) (command += " '") += std::string(argv[i]) + "'";
    Summary summary;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            if (const char* found = std::strstr(line, "summary "))
                std::sscanf(found, "summary %lf %lf %lf", &summary.empty, &summary.hand, &summary.bound);
        pclose(pipe);
    }
    return summary;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    // --summary: only one machine-readable line, for the twin's caller.
    const bool summaryOnly = argc > 1 && std::strcmp(argv[1], "--summary") == 0;
    if (summaryOnly) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    RatioReporter reporter;
    if (summaryOnly) std::fclose(stderr);
    RunBenchmarks(argc, argv, reporter);
    const Summary own{reporter.Time("EmptyLoop") / callsPerIteration,
                      reporter.Time("HandWrittenCall") / callsPerIteration,
                      reporter.Time("BoundCall") / callsPerIteration};
    if (summaryOnly) {
        std::printf("summary %f %f %f\n", own.empty, own.hand, own.bound);
        return 0;
    }
    std::printf("\n%-8s %10s %10s %10s %10s %10s\n", "runtime", "empty ns", "hand ns", "bound ns", "bound/hand",
                "call only");
    PrintSummary(TARN_LUA_NAME, own);
#ifdef TARN_OTHER_BENCH_BINDING
    PrintSummary(TARN_OTHER_LUA_NAME, RunTwin(argc, argv));
#endif
    std::printf("(ns per loop step; \"call only\" subtracts the empty loop)\n");
    return 0;
}
