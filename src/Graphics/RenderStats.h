#pragma once
// What a renderer handed to OpenGL, for tests and benchmarks.

namespace Tarn {

struct RenderStats {
    long long drawCalls = 0;
    long long vertices = 0;
    long long textureSwitches = 0;
};

}  // namespace Tarn
