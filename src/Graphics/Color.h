#pragma once
// Small value types shared by the renderers and the Graphics module.

#include <cstdint>

namespace Tarn {

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace Tarn
