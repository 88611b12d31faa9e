// The ceiling of the whole-frame benchmark: the scenes of frames/scenes.lua
// drawn by a minimal C++ program straight into OpenGL, through the engine's
// window (so with its context settings) and its 20-byte vertex, one
// glDrawArrays per run of quads of one texture, with the engine's policy for
// freed memory. Both sprites lie in one texture, each with a border
// repeating its edge as the engine keeps small images, so two sprites in
// turn are still one draw. No Lua, no module, no per-call bookkeeping: what
// is left is the driver's cost of the scene.
//
// Usage: bench_frames_ceiling SCENE COUNT WARMUP FRAMES
// Prints "frames <n> seconds <s> submit <median ms of drawing the scene> cpu
// <seconds of processor time, all threads, over the measured frames>",
// measured as the game loop measures frames (from one event pump to the next),
// or exits with 2 for a scene it does not know.

#include "FreedMemory.h"
#include "Vertex.h"
#include "Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A 16 x 16 square in a texture shared with others.
struct Sprite {
    GLuint texture;
    float s0, t0, s1, t1;
};

constexpr int cell = 18;  // a square and its border

// Two squares, orange and blue, side by side in one 36 x 18 texture,
// filtered linearly or, for sprites drawn a texel per pixel, nearest-texel
// (the same colours for less work, as the engine does).
GLuint MakeSheet(bool smooth)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < 2 * cell; ++x) {
            if (x < cell)
                pixels.insert(pixels.end(), {255, 128, 0, 255});
            else
                pixels.insert(pixels.end(), {0, 128, 255, 255});
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The engine's texture state: 8-bit RGBA, clamped to the edge.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2 * cell, cell, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}

Sprite SquareOf(GLuint sheet, int index)
{
    const float width = 2 * cell, height = cell;
    const auto left = static_cast<float>(index * cell + 1);
    return {sheet, left / width, 1 / height, (left + 16) / width, 17 / height};
}

// Quads of one texture at a time, drawn when the texture changes or at the
// end. The sprites are opaque: in an opaque colour they are drawn without
// blending, turned off where a batch begins, as the engine does.
class Batch {
public:
    // A 16 x 16 sprite at (x, y), scaled about its centre and then rotated.
    void Add(const Sprite& sprite, int x, int y, Tarn::Color color, float angle = 0, float scale = 1)
    {
        if (sprite.texture != bound) {
            Flush();
            glBindTexture(GL_TEXTURE_2D, sprite.texture);
            bound = sprite.texture;
        }
        const bool blend = color.a != 255;
        if (blend != blending && (blend || vertices.empty())) {
            Flush();
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            blending = blend;
        }
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        const int centreX = x + static_cast<int>(8 * scale), centreY = y + static_cast<int>(8 * scale);
        const int corners[4][2] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
        for (const auto& corner : corners) {
            const auto px = static_cast<int>(c * corner[0] - s * corner[1]);
            const auto py = static_cast<int>(s * corner[0] + c * corner[1]);
            vertices.push_back({centreX + px, centreY + py, corner[0] < 0 ? sprite.s0 : sprite.s1,
                                corner[1] < 0 ? sprite.t0 : sprite.t1, color});
        }
    }

    void Flush()
    {
        if (vertices.empty()) return;
        const auto* base = reinterpret_cast<const char*>(vertices.data());
        glVertexPointer(2, GL_INT, sizeof(Tarn::Vertex), base);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Tarn::Vertex), base + 8);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Tarn::Vertex), base + 16);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
        vertices.clear();
    }

private:
    GLuint bound = 0;
    bool blending = true;
    std::vector<Tarn::Vertex> vertices;
};

int X(int i, int frame) { return (i * 37 + frame) % 784; }
int Y(int i) { return (i * 53) % 584; }

const Tarn::Color white{255, 255, 255, 255};

// The scenes of frames/scenes.lua, by name.
struct Scene {
    const char* name;
    void (*draw)(Batch& batch, const Sprite sprites[2], int count, int frame);
    bool smooth = false;  // the sprites are turned and scaled
};

const Scene scenes[] = {
    {"empty", [](Batch&, const Sprite*, int, int) {}},
    {"plain",
     [](Batch& batch, const Sprite* sprites, int count, int frame) {
         for (int i = 1; i <= count; ++i) batch.Add(sprites[0], X(i, frame), Y(i), white);
     }},
    {"tinted",
     [](Batch& batch, const Sprite* sprites, int count, int frame) {
         for (int i = 1; i <= count; ++i)
             batch.Add(sprites[0], X(i, frame), Y(i), {static_cast<std::uint8_t>(i % 256), 128, 255, 204});
     }},
    {"rotated",
     [](Batch& batch, const Sprite* sprites, int count, int frame) {
         for (int i = 1; i <= count; ++i)
             batch.Add(sprites[0], X(i, frame), Y(i), white, static_cast<float>(i * 0.01), 1.5f);
     },
     true},
    {"alternating",
     [](Batch& batch, const Sprite* sprites, int count, int frame) {
         for (int i = 1; i <= count; ++i) batch.Add(sprites[i % 2 == 0 ? 0 : 1], X(i, frame), Y(i), white);
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "Usage: bench_frames_ceiling SCENE COUNT WARMUP FRAMES\n");
        return 1;
    }
    const auto scene = std::find_if(std::begin(scenes), std::end(scenes),
                                    [&](const Scene& known) { return std::strcmp(known.name, argv[1]) == 0; });
    if (scene == std::end(scenes)) return 2;
    const int count = std::atoi(argv[2]), warmup = std::atoi(argv[3]), frames = std::atoi(argv[4]);

    Tarn::Window window;
    // As the engine keeps it, so the driver's allocations cost the same.
    Tarn::KeepFreedMemoryForReuse();
    const GLuint sheet = MakeSheet(scene->smooth);
    const Sprite sprites[2] = {SquareOf(sheet, 0), SquareOf(sheet, 1)};
    Batch batch;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    // As in the games: the first frame time covers start-up, then the warm-up.
    double seconds = 0;
    std::clock_t cpuStart = 0;
    std::vector<double> submits;
    for (int frame = 1; frame <= warmup + frames + 1; ++frame) {
        const float dt = window.ProcessEvents(nullptr);
        if (frame > warmup + 1) seconds += dt;
        if (frame == warmup + 1) cpuStart = std::clock();
        if (frame == warmup + frames + 1) break;
        window.Clear(0, 0, 0);
        const auto begin = Clock::now();
        scene->draw(batch, sprites, count, frame);
        batch.Flush();
        if (frame > warmup) submits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        window.Display();
    }
    std::sort(submits.begin(), submits.end());
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("frames %d seconds %.6f submit %.4f cpu %.6f\n", frames, seconds, submits[submits.size() / 2], cpu);
    glDeleteTextures(1, &sheet);
    return 0;
}
