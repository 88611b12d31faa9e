#pragma once
// A PNG written by `tarn --screenshot`, read back as RGBA pixels.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // empty when the file could not be read

    std::array<int, 3> At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Screenshot ReadPng(const std::string& path);

// How two pictures differ: "" when they have the same size and at most
// `allowedPixels` pixels have a colour channel that differs by more than
// `tolerance`; otherwise how many differ and where the first one is.
std::string CompareScreenshots(const Screenshot& actual, const Screenshot& expected, int tolerance, int allowedPixels);
