// Cost of a Lua -> C++ method call through the binding layer, against a
// hand-written lua_CFunction doing the same checks and the same work.
// Both are driven by the same Lua loop; the empty loop is measured too so the
// call cost itself can be read off. Prints the ratio bound / hand-written.

#include "Binding.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    const double empty = reporter.Time("EmptyLoop");
    const double hand = reporter.Time("HandWrittenCall");
    const double bound = reporter.Time("BoundCall");
    if (hand > 0 && hand > empty) {
        std::printf("\nbound / hand-written, whole loop: %.3f\n", bound / hand);
        std::printf("bound / hand-written, call only (empty loop subtracted): %.3f\n",
                    (bound - empty) / (hand - empty));
    }
    return 0;
}
