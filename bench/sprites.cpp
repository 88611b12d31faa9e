// Sprites per second for N sprites of one 16 x 16 image per frame, in four
// variants (plain, tinted, rotated and scaled, alternating two images), as
// the time to run the script's Draw plus the flushes. In the same run: the
// ceiling (the same scene from C++ straight into the quad renderer) and, when
// the `love` program is installed, the same scene in LOVE 11.
// Then text: 500 draws of a 40-character string per frame in the built-in
// font, as glyphs per second of whole frames (drawing, presenting and waiting
// for the driver to finish), beside LOVE drawing the same in its own default
// font; and, against that line in the same run, a UTF-8 line of characters
// past Latin-1 (baked into the font on first use) and the line kerned.
//
// Needs an X server. Usage: bench_sprites [--quick] [variant | text]

#include "Graphics.h"
#include "Image.h"
#include "LuaState.h"
#include "QuadRenderer.h"
#include "Window.h"

#include <GL/gl.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const char* const variants[] = {"plain", "tinted", "rotated", "alternating"};

double MedianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// CPU time of this thread alone: the driver's rasterizer threads are not counted.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
    double wallMs;  // median per frame
    double cpuMs;   // median per frame, this thread only
};

// One way of drawing the scene: what a frame submits, and what flushes it.
struct Scene {
    std::function<void(int)> draw;
    std::function<void()> flush;
};

// Frames of two scenes, interleaved so that drift of a noisy machine touches
// both alike; returns the median time of each scene's draw + flush.
std::pair<Timing, Timing> MeasurePair(Tarn::Window& window, int frames, const Scene& first, const Scene& second)
{
    std::vector<double> times[2], cpuTimes[2];
    const Scene* scenes[2] = {&first, &second};
    for (int frame = 0; frame < frames + 10; ++frame) {
        for (int which = 0; which < 2; ++which) {
            window.ProcessEvents(nullptr);
            window.Clear(0, 0, 0);
            const auto begin = Clock::now();
            const double cpuBegin = ThreadCpuMs();
            scenes[which]->draw(frame);
            scenes[which]->flush();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            if (frame >= 10) {  // the first frames warm up the driver
                times[which].push_back(ms);
                cpuTimes[which].push_back(ThreadCpuMs() - cpuBegin);
            }
            window.Display();
        }
    }
    return {{MedianMs(times[0]), MedianMs(cpuTimes[0])}, {MedianMs(times[1]), MedianMs(cpuTimes[1])}};
}

const char* const luaScene = R"(
local G = Tarn.Graphics
local image, other = G:CreateImage(16, 16), G:CreateImage(16, 16)
function Scene(variant, count, frame)
  if variant == 'plain' then
    for i = 1, count do G:DrawImage(image, (i * 37 + frame) % 784, (i * 53) % 584) end
  elseif variant == 'tinted' then
    for i = 1, count do
      G:SetColor(i % 256, 128, 255, 204)
      G:DrawImage(image, (i * 37 + frame) % 784, (i * 53) % 584)
    end
  elseif variant == 'rotated' then
    for i = 1, count do
      G:SetRotation(i * 0.01)
      G:SetScale(1.5, 1.5)
      G:DrawImage(image, (i * 37 + frame) % 784, (i * 53) % 584)
    end
  else
    for i = 1, count do G:DrawImage(i % 2 == 0 and image or other, (i * 37 + frame) % 784, (i * 53) % 584) end
  end
end
)";

// The scene through Lua and the Graphics module, as a game draws it.
Scene TarnScene(Tarn::Graphics& graphics, LuaState& lua, const char* variant, int count)
{
    return {[&lua, variant, count](int frame) {
                lua_getglobal(lua.Get(), "Scene");
                lua_pushstring(lua.Get(), variant);
                lua_pushnumber(lua.Get(), count);
                lua_pushnumber(lua.Get(), frame);
                if (lua_pcall(lua.Get(), 3, 0, 0) != 0) {
                    std::fprintf(stderr, "%s\n", lua_tostring(lua.Get(), -1));
                    std::exit(1);
                }
            },
            [&graphics] { graphics.EndFrame(); }};
}

// The same scene without Lua and without the Graphics module.
struct CeilingScene {
    CeilingScene()
    {
        image.Create(16, 16);
        other.Create(16, 16);
    }

    Scene For(const std::string& variant, int count)
    {
        return {[this, variant, count](int frame) {
                    quads.Begin(Tarn::Blending::On);
                    for (int i = 1; i <= count; ++i) {
                        const int x = (i * 37 + frame) % 784, y = (i * 53) % 584;
                        Tarn::Color color;
                        if (variant == "tinted") color = {static_cast<std::uint8_t>(i % 256), 128, 255, 204};
                        if (variant == "rotated") {
                            quads.SetRotation(Tarn::RotationMatrix(i * 0.01));
                            quads.SetScale(Tarn::ScaleMatrix(1.5f, 1.5f));
                        }
                        quads.DrawImage(variant == "alternating" && i % 2 != 0 ? other : image, x, y, {}, color);
                        quads.ResetPlacement();
                    }
                },
                [this] { quads.End(); }};
    }

    Tarn::Image image, other;
    Tarn::QuadRenderer quads;
};

const char* const textScene = R"(
local G = Tarn.Graphics
local lines = {
  latin = 'The quick brown fox jumps over 13 dogs!?',
  -- 40 characters too, 27 of them past Latin-1 (Cyrillic, Greek, the euro, a dash).
  utf8 = '\208\166\208\181\208\189\208\176: 5 \226\130\172 \226\128\148 \206\169\206\188\206\173\206\179\206\177 \208\182\208\184\208\183\208\189\209\140'
    .. ' \206\187\207\140\206\179\206\191\207\130, \208\191\209\128\208\184\208\178\208\181\209\130!?!',
}
assert(#lines.latin == 40)
function TextScene(frame, font, which)
  local line = lines[which]
  for i = 1, 500 do G:DrawText(line, (i * 37 + frame) % 500, (i * 53) % 584, font) end
end
)";

constexpr int textDraws = 500;
constexpr int textLength = 40;

// Median whole-frame time of the text scene: Draw, the flush, presenting,
// and the driver finishing the frame; and the median CPU time of the
// script's Draw alone on this thread (reading, laying out and queueing the
// text), which the driver's rasterizer threads and a busy machine disturb less.
Timing MeasureText(Tarn::Window& window, Tarn::Graphics& graphics, LuaState& lua, int font, const char* line,
                   int frames)
{
    std::vector<double> times, cpuTimes;
    for (int frame = 0; frame < frames + 10; ++frame) {
        const auto begin = Clock::now();
        window.ProcessEvents(nullptr);
        window.Clear(0, 0, 0);
        const double cpuBegin = ThreadCpuMs();
        lua_getglobal(lua.Get(), "TextScene");
        lua_pushnumber(lua.Get(), frame);
        lua_pushnumber(lua.Get(), font);
        lua_pushstring(lua.Get(), line);
        if (lua_pcall(lua.Get(), 3, 0, 0) != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(lua.Get(), -1));
            std::exit(1);
        }
        const double cpuMs = ThreadCpuMs() - cpuBegin;
        graphics.EndFrame();
        window.Display();
        glFinish();
        if (frame >= 10) {
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            cpuTimes.push_back(cpuMs);
        }
    }
    return {MedianMs(times), MedianMs(cpuTimes)};
}

// LOVE's median whole-frame time for a scene, 0 when it could not be measured.
double RunLoveScene(const std::string& variant, int count, int frames)
{
    const std::string command = std::string("love '") + TARN_BENCH_DIR + "/sprites-love' " + variant + " " +
                                std::to_string(count) + " " + std::to_string(frames) + " 2>/dev/null";
    double ms = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char name[32];
        int n = 0;
        if (std::fscanf(pipe, "%31s %d %lf", name, &n, &ms) != 3) ms = 0;
        pclose(pipe);
    }
    return ms;
}

bool LoveInstalled()
{
    if (std::system("command -v love > /dev/null 2>&1") == 0) return true;
    std::printf("(LOVE not installed: apt-get install love)\n");
    return false;
}

std::map<std::string, double> RunLove(const std::vector<int>& counts, int frames)
{
    std::map<std::string, double> results;
    if (!LoveInstalled()) return results;
    for (int count : counts)
        for (const char* variant : variants)
            if (const double ms = RunLoveScene(variant, count, frames); ms > 0)
                results[std::string(variant) + "/" + std::to_string(count)] = ms;
    return results;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* only = argc > (quick ? 2 : 1) ? argv[quick ? 2 : 1] : nullptr;
    const std::vector<int> counts = {1000, 10000, 50000};
    const int frames = quick ? 5 : 15;

    const bool textOnly = only != nullptr && std::strcmp(only, "text") == 0;
    const auto love = only != nullptr ? std::map<std::string, double>() : RunLove(counts, frames);
    const double loveTextMs =
        only == nullptr || textOnly ? (LoveInstalled() ? RunLoveScene("text", textDraws, frames) : 0) : 0;
    Tarn::Window window;
    Tarn::Graphics graphics(&window);
    LuaState lua;
    graphics.Register(lua.Get());
    if (luaL_dostring(lua.Get(), luaScene) != 0 || luaL_dostring(lua.Get(), textScene) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(lua.Get(), -1));
        return 1;
    }

    CeilingScene ceiling;
    if (only == nullptr || textOnly) {
        // The built-in font (32 pixels) against LOVE's default font (12 pixels),
        // and, as the fill differs, also the same face at LOVE's size.
        const int small = graphics.LoadFont(TARN_DEFAULT_FONT, 12);
        const double glyphs = textDraws * textLength;
        const double loveRate = loveTextMs > 0 ? glyphs / loveTextMs * 1000 : 0;
        std::printf("text: %d x %d glyphs per frame, whole frames; LOVE: %.0f glyphs/s, %.1f fps\n", textDraws,
                    textLength, loveRate, loveTextMs > 0 ? 1000 / loveTextMs : 0.0);
        std::printf("%-24s %12s %10s %10s %12s\n", "", "glyphs/s", "fps", "Tarn/LOVE", "draw cpu ms");
        Timing latin{};
        for (const auto& [name, font] :
             {std::pair{"built-in font, 32 px", 0}, std::pair{"DejaVu Sans, 12 px", small}}) {
            const Timing t = MeasureText(window, graphics, lua, font, "latin", frames);
            if (font == 0) latin = t;
            const double rate = glyphs / t.wallMs * 1000;
            std::printf("%-24s %12.0f %10.1f %10.2f %12.3f\n", name, rate, 1000 / t.wallMs,
                        loveRate > 0 ? rate / loveRate : 0.0, t.cpuMs);
        }
        // The same font and count of characters: what reading UTF-8, baking on
        // first use and kerning cost beside the Latin-1 line, as ratios of
        // whole frames and of the draw's CPU time.
        const int kerned = graphics.LoadDefaultFont(32);
        graphics.SetFontKerning(kerned, true);
        std::printf("%-24s %12s %10s %10s %12s %10s\n", "", "glyphs/s", "fps", "vs Latin-1", "draw cpu ms",
                    "vs Latin-1");
        for (const auto& [name, font, line] :
             {std::tuple{"UTF-8 past Latin-1", 0, "utf8"}, std::tuple{"Latin-1, kerned", kerned, "latin"},
              std::tuple{"UTF-8, kerned", kerned, "utf8"}}) {
            const Timing t = MeasureText(window, graphics, lua, font, line, frames);
            std::printf("%-24s %12.0f %10.1f %10.2f %12.3f %10.2f\n", name, glyphs / t.wallMs * 1000, 1000 / t.wallMs,
                        latin.wallMs / t.wallMs, t.cpuMs, latin.cpuMs / t.cpuMs);
        }
        std::printf("\n");
        if (textOnly) return 0;
    }
    std::printf("%-12s %7s %12s %12s %10s %12s %10s %10s %10s %10s\n", "variant", "N", "Tarn spr/s", "ceiling",
                "Tarn/ceil", "LOVE spr/s", "Tarn/LOVE", "submit ms", "cpu ms", "ceil cpu");
    for (int count : counts)
        for (const char* variant : variants) {
            if (only != nullptr && std::strcmp(only, variant) != 0) continue;
            const auto [oursTiming, ceilingTiming] =
                MeasurePair(window, frames, TarnScene(graphics, lua, variant, count), ceiling.For(variant, count));
            const double ours = oursTiming.wallMs;
            const double ceilingMs = ceilingTiming.wallMs;
            const auto peer = love.find(std::string(variant) + "/" + std::to_string(count));
            const double loveRate = peer != love.end() ? count / peer->second * 1000 : 0;
            const double rate = count / ours * 1000;
            std::printf("%-12s %7d %12.0f %12.0f %10.2f %12.0f %10.2f %10.3f %10.3f %10.3f\n", variant, count, rate,
                        count / ceilingMs * 1000, ceilingMs / ours, loveRate, loveRate > 0 ? rate / loveRate : 0.0,
                        ours, oursTiming.cpuMs, ceilingTiming.cpuMs);
        }
    return 0;
}
