#pragma once
// A real window with its OpenGL context for renderer tests (needs an X
// server), with the 2D projection set and pixels read back from the back buffer.

#include "Color.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GLFixture : public ::testing::Test {
protected:
    GLFixture();

    // Clears to black and sets the projection, as the game loop does each frame.
    void NewFrame();
    // The colour at window pixel (x, y), origin top-left.
    Tarn::Color Pixel(int x, int y) const;
    // Every pixel of the back buffer, RGBA, bottom row first.
    std::vector<std::uint8_t> ReadWindow() const;

    Tarn::Window window;

public:
    // An encoded PNG of width x height pixels filled by colorAt(x, y).
    template <typename F>
    static std::string Png(int width, int height, F colorAt)
    {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Tarn::Color c = colorAt(x, y);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        return EncodePng(width, height, pixels);
    }

private:
    static std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
};

// Colour equality with a tolerance per channel, for blended pixels.
::testing::AssertionResult Near(const Tarn::Color& actual, const Tarn::Color& expected, int tolerance = 0);
