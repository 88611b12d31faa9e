// Frames per second as the player sees them: every scene of frames/scenes.lua
// run as a whole game by the real `tarn` program on each Lua runtime (the
// build's own and its twin linked against the other), by LOVE 11 (stock loop
// without its 1 ms sleep) and by the ceiling (bench_frames_ceiling: the same
// scene from C++ straight into OpenGL), each timed from one event pump to the
// next, buffer swap included. The four runs of a case alternate, round after
// round, so drift of a noisy machine touches all alike; each figure is the
// median over the rounds.
//
// The second group of columns is the submit time: the median time of the
// script's Draw plus the flushes (for Tarn measured in this process on the
// same game script, for LOVE and the ceiling by the programs themselves).
// It shows how much of a frame the engine spends before the driver's
// rasteriser takes over at the buffer swap (for Tarn on the build's runtime).
//
// A last table sets each scene that names another to compare with (camera
// and flat, target and overlaid, ...) against it, for Tarn and for LOVE,
// when both ran.
//
// Needs an X server. Usage:
//   bench_frames [--frames N] [--warmup N] [--rounds N] [--quick] [scene[:count]...]

#include "Graphics.h"
#include "LuaState.h"
#include "Window.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string benchDir = TARN_BENCH_DIR;

struct Case {
    std::string scene;
    int count;
    std::string compare;  // the scene it is measured against, if any
};

struct Settings {
    int frames = 200;
    int warmup = 20;
    int rounds = 3;
    std::vector<std::string> only;  // empty: every scene
};

// What one program reported: whole-frame rate, submit time, and the
// processor time of all its threads per frame.
struct Figures {
    double fps = 0;        // 0: the program did not run or did not report
    double submitMs = -1;  // below 0: not reported
    double cpuMs = -1;     // below 0: not reported
};

// -1 for no values at all.
double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Selected by its scene name, or by name and count ("plain:10000").
bool Wanted(const Settings& settings, const Case& scene)
{
    const auto named = [&](const std::string& wanted) {
        return wanted == scene.scene || wanted == scene.scene + ":" + std::to_string(scene.count);
    };
    return settings.only.empty() || std::any_of(settings.only.begin(), settings.only.end(), named);
}

// The cases in the order of the scene table.
std::vector<Case> ReadCases(LuaState& lua, const Settings& settings)
{
    std::vector<Case> cases;
    lua_State* L = lua.Get();
    if (luaL_dofile(L, (benchDir + "/frames/scenes.lua").c_str()) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);  // Stack: scenes, scene
        if (lua_isnil(L, -1)) break;
        lua_getfield(L, -1, "name");
        const std::string name = lua_tostring(L, -1);
        lua_getfield(L, -2, "compare");
        const std::string compare = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_getfield(L, -3, "counts");  // Stack: scenes, scene, name, compare, counts
        for (int j = 1;; ++j) {
            lua_rawgeti(L, -1, j);
            const bool present = lua_isnumber(L, -1) != 0;
            const Case scene{name, static_cast<int>(lua_tointeger(L, -1)), compare};
            lua_pop(L, 1);
            if (!present) break;
            if (Wanted(settings, scene)) cases.push_back(scene);
        }
        lua_pop(L, 4);  // Stack: scenes
    }
    lua_settop(L, 0);
    return cases;
}

// Runs one program with the case in its environment and reads its report line.
Figures RunProgram(const std::string& command)
{
    Figures figures;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            int frames = 0;
            double seconds = 0, submit = -1;
            const int read = std::sscanf(line, "frames %d seconds %lf submit %lf", &frames, &seconds, &submit);
            double cpu = -1;
            if (const char* at = std::strstr(line, " cpu ")) cpu = std::atof(at + 5);
            if (read >= 2 && seconds > 0 && frames > 0)
                figures = {frames / seconds, submit, cpu >= 0 ? cpu * 1000 / frames : -1};
        }
        pclose(pipe);
    }
    return figures;
}

// The Tarn game's own Draw plus the end of the frame, in this process.
double TarnSubmitMs(Tarn::Window& window, Tarn::Graphics& graphics, LuaState& lua, const Settings& settings)
{
    lua.DoFile(benchDir + "/frames/tarn/main.lua");
    if (!lua.Call("Init")) {
        std::fprintf(stderr, "%s\n", lua.GetLastError().c_str());
        std::exit(1);
    }
    std::vector<double> times;
    for (int frame = 0; frame < settings.warmup + settings.frames; ++frame) {
        window.ProcessEvents(nullptr);
        window.Clear(0, 0, 0);
        const auto begin = Clock::now();
        if (!lua.Call("Draw")) {
            std::fprintf(stderr, "%s\n", lua.GetLastError().c_str());
            std::exit(1);
        }
        graphics.EndFrame();
        if (frame >= settings.warmup)
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        window.Display();
    }
    return Median(times);
}

// One column of the table; "-" for what was not measured (below 0).
void PrintCell(double value, int decimals)
{
    if (value >= 0)
        std::printf(" %9.*f", decimals, value);
    else
        std::printf(" %9s", "-");
}

Settings ParseSettings(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--quick") {
            settings = {60, 10, 1, settings.only};
        } else if (option == "--frames" && hasValue) {
            settings.frames = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--warmup" && hasValue) {
            settings.warmup = std::max(0, std::atoi(argv[++i]));
        } else if (option == "--rounds" && hasValue) {
            settings.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (option[0] == '-') {
            std::fprintf(stderr,
                         "Usage: bench_frames [--frames N] [--warmup N] [--rounds N] [--quick] [scene[:count]...]\n");
            std::exit(1);
        } else {
            settings.only.push_back(option);
        }
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv)
{
    const Settings settings = ParseSettings(argc, argv);
    const bool haveLove = std::system("command -v love > /dev/null 2>&1") == 0;
    if (!haveLove) std::printf("(LOVE not installed: apt-get install love)\n");

    LuaState lua;
    const std::vector<Case> cases = ReadCases(lua, settings);
    Tarn::Window window;
    Tarn::Graphics graphics(&window);
    graphics.Register(lua.Get());

    setenv("BENCH_SCENES", (benchDir + "/frames/scenes.lua").c_str(), 1);
    setenv("BENCH_WARMUP", std::to_string(settings.warmup).c_str(), 1);
    setenv("BENCH_FRAMES", std::to_string(settings.frames).c_str(), 1);
    // Tarn on the build's runtime, Tarn on the other, LOVE, the ceiling.
    enum { tarn, tarnOther, love, ceiling, programCount };
    const std::string game = " --exit-on-error '" + benchDir + "/frames/tarn'";
    const std::string programs[programCount] = {
        std::string(TARN_BINARY) + game,
        std::string(TARN_OTHER_BINARY) + game,
        haveLove ? "love '" + benchDir + "/frames/love'" : "",
        std::string(TARN_CEILING_BINARY) + " \"$BENCH_SCENE\" \"$BENCH_COUNT\" \"$BENCH_WARMUP\" \"$BENCH_FRAMES\"",
    };
    const std::string runtime = TARN_LUA_NAME, otherRuntime = TARN_OTHER_LUA_NAME;
    // The median frame rates and processor times of each case, by "scene:N".
    std::map<std::string, std::array<double, programCount>> measured, cpuMeasured;

    std::printf("whole frames: %d after %d warm-up, median of %d interleaved rounds; Tarn on %s and on %s\n",
                settings.frames, settings.warmup, settings.rounds, runtime.c_str(), otherRuntime.c_str());
    std::printf("%-12s %6s | %9s %9s %9s %9s | %9s %9s %9s | %9s %9s %9s\n", "scene", "N", runtime.c_str(),
                otherRuntime.c_str(), "LOVE", "ceiling", (runtime + "/L").c_str(), (otherRuntime + "/L").c_str(),
                (runtime + "/c").c_str(), (runtime + " ms").c_str(), "LOVE ms", "ceil ms");
    for (const Case& scene : cases) {
        setenv("BENCH_SCENE", scene.scene.c_str(), 1);
        setenv("BENCH_COUNT", std::to_string(scene.count).c_str(), 1);
        std::vector<double> fps[programCount], submits[programCount], cpus[programCount];
        for (int round = 0; round < settings.rounds; ++round)
            for (int program = 0; program < programCount; ++program) {
                if (programs[program].empty()) continue;
                const Figures figures = RunProgram(programs[program]);
                if (figures.fps <= 0) continue;
                fps[program].push_back(figures.fps);
                if (figures.submitMs >= 0) submits[program].push_back(figures.submitMs);
                if (figures.cpuMs >= 0) cpus[program].push_back(figures.cpuMs);
            }
        std::array<double, programCount>& median = measured[scene.scene + ":" + std::to_string(scene.count)];
        std::array<double, programCount>& cpu = cpuMeasured[scene.scene + ":" + std::to_string(scene.count)];
        for (int program = 0; program < programCount; ++program) {
            median[program] = Median(fps[program]);
            cpu[program] = Median(cpus[program]);
        }
        const auto ratio = [&](int program, int baseline) {
            return median[program] > 0 && median[baseline] > 0 ? median[program] / median[baseline] : -1;
        };
        std::printf("%-12s %6d |", scene.scene.c_str(), scene.count);
        for (const double value : median) PrintCell(value, 1);
        std::printf(" |");
        PrintCell(ratio(tarn, love), 2);
        PrintCell(ratio(tarnOther, love), 2);
        PrintCell(ratio(tarn, ceiling), 2);
        std::printf(" |");
        PrintCell(TarnSubmitMs(window, graphics, lua, settings), 3);
        PrintCell(Median(submits[love]), 3);
        PrintCell(Median(submits[ceiling]), 3);
        std::printf("\n");
        std::fflush(stdout);
    }

    // What the frames cost the processor, whatever else runs on the machine.
    std::printf("\nprocessor time per frame, all threads (ms); L/%s: LOVE's time over Tarn's\n%-12s %6s | %9s %9s %9s "
                "%9s | %9s\n",
                runtime.c_str(), "scene", "N", runtime.c_str(), otherRuntime.c_str(), "LOVE", "ceiling",
                ("L/" + runtime).c_str());
    for (const Case& scene : cases) {
        const auto& cpu = cpuMeasured[scene.scene + ":" + std::to_string(scene.count)];
        std::printf("%-12s %6d |", scene.scene.c_str(), scene.count);
        for (const double value : cpu) PrintCell(value, 2);
        std::printf(" |");
        PrintCell(cpu[love] > 0 && cpu[tarn] > 0 ? cpu[love] / cpu[tarn] : -1, 2);
        std::printf("\n");
    }

    // Scenes against the scene they are compared with, both from this run:
    // frame rates, and processor time (the other scene's over this one's).
    bool headed = false;
    for (const Case& scene : cases) {
        const std::string count = ":" + std::to_string(scene.count);
        const auto found = measured.find(scene.compare + count);
        if (scene.compare.empty() || found == measured.end()) continue;
        if (!headed) {
            std::printf("\nagainst another scene of this run: frame rate, and processor time inverted\n%-22s %6s | %9s "
                        "%9s | %9s %9s\n",
                        "scene / against", "N", runtime.c_str(), "LOVE", (runtime + " cpu").c_str(), "LOVE cpu");
            headed = true;
        }
        const auto& mine = measured[scene.scene + count];
        const auto& theirs = found->second;
        const auto& myCpu = cpuMeasured[scene.scene + count];
        const auto& theirCpu = cpuMeasured[scene.compare + count];
        const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1; };
        std::printf("%-22s %6d |", (scene.scene + " / " + scene.compare).c_str(), scene.count);
        PrintCell(ratio(mine[tarn], theirs[tarn]), 2);
        PrintCell(ratio(mine[love], theirs[love]), 2);
        std::printf(" |");
        PrintCell(ratio(theirCpu[tarn], myCpu[tarn]), 2);
        PrintCell(ratio(theirCpu[love], myCpu[love]), 2);
        std::printf("\n");
    }
    return 0;
}
