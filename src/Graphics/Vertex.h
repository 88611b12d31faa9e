#pragma once
// The vertex of both renderers, handed to OpenGL as client arrays with a
// 20-byte stride: position (2 ints), texture coordinates (2 floats), colour.

#include "Color.h"

#include <cstddef>
#include <cstdint>

namespace Tarn {

struct Vertex {
    std::int32_t x;
    std::int32_t y;
    float u;
    float v;
    Color color;
};

static_assert(sizeof(Vertex) == 20, "vertices are 20 tightly packed bytes");
static_assert(offsetof(Vertex, u) == 8 && offsetof(Vertex, color) == 16, "vertex layout");

}  // namespace Tarn
