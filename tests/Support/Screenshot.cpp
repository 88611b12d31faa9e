/*
 * Loads a PNG as packed RGBA bytes with stb_image and compares two pictures pixel by pixel. A
 * failed load leaves rgba empty, which CompareScreenshots reports as "no picture" before it checks
 * sizes; alpha is never compared.
 */
#include "Support/Screenshot.h"

#include <stb_image.h>

#include <cstdlib>

Screenshot ReadPng(const std::string& path)
{
    Screenshot shot;
    int channels = 0;
    // The final 4 forces four channels whatever the file holds, so the buffer is always width *
    // height * 4 bytes; channels receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
    if (pixels != nullptr) {
        shot.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
    }
    return shot;
}

std::string CompareScreenshots(const Screenshot& actual, const Screenshot& expected, int tolerance, int allowedPixels)
{
    if (actual.rgba.empty()) return "no picture";
    if (actual.width != expected.width || actual.height != expected.height)
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    int differing = 0;
    std::string first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const auto a = actual.At(x, y);
            const auto e = expected.At(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[c] - e[c]) <= tolerance) continue;
                // Only the first differing pixel is described, and the break counts a pixel once
                // however many of its channels differ.
                if (differing++ == 0)
                    first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a[0]) +
                            "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + " instead of " +
                            std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]);
                break;
            }
        }
    }
    return differing <= allowedPixels ? "" : std::to_string(differing) + " pixels differ; " + first;
}
