// libFuzzer target: bitmap fonts cut from damaged pictures. The first byte
// chooses how many glyphs are asked for and whether the rest is a picture
// file (through the engine's decode path) or raw RGBA pixels whose width the
// next byte gives. A refusal is fine; a glyph outside its atlas, or the
// atlas not transparent around a glyph, is not.

#include "DecodedPicture.h"
#include "StripFont.h"

// The decoder itself, compiled here so that libFuzzer's coverage reaches into it.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma clang diagnostic pop

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Small limits keep each run quick; the checks are the engine's.
constexpr int largestSide = 1024;
constexpr long long budget = 1LL << 18;

void Check(const std::uint8_t* rgba, int width, int height, int maxGlyphs)
{
    Tarn::StripFont font;
    const char* failure = "";
    if (!Tarn::CutStripFont(rgba, width, height, maxGlyphs, largestSide, font, failure)) return;
    const int side = font.atlasSize;
    if (side < 64 || side > largestSide || font.atlas.size() != static_cast<std::size_t>(side) * side * 4)
        __builtin_trap();
    if (font.glyphs.empty() || static_cast<int>(font.glyphs.size()) > maxGlyphs ||
        static_cast<int>(font.glyphs.size()) > font.stripGlyphs || font.height != height)
        __builtin_trap();
    const auto alpha = [&](int x, int y) { return font.atlas[(static_cast<std::size_t>(y) * side + x) * 4 + 3]; };
    for (const Tarn::Glyph& g : font.glyphs) {
        if (g.x < 1 || g.y < 1 || g.x + g.width > side - 1 || g.y + g.height > side - 1) __builtin_trap();
        if (g.width <= 0 || g.height != height || g.advance != g.width || g.offsetY != -height) __builtin_trap();
        for (int y = g.y - 1; y <= g.y + g.height; ++y)
            if (alpha(g.x - 1, y) != 0 || alpha(g.x + g.width, y) != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > INT_MAX) return 0;
    const int maxGlyphs = data[0] >> 1;
    if ((data[0] & 1) == 0) {
        const Tarn::DecodedPicture picture(data + 1, static_cast<int>(size - 1), largestSide * 4, budget);
        if (picture.IsValid()) Check(picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), maxGlyphs);
        return 0;
    }
    const int width = data[1] + 1;
    const std::size_t pixels = (size - 2) / 4;
    const int height = static_cast<int>(pixels / static_cast<std::size_t>(width));
    if (height == 0) return 0;
    // An exact-size copy, so a read one byte past the end is caught.
    const std::vector<std::uint8_t> rgba(data + 2, data + 2 + static_cast<std::size_t>(width) * height * 4);
    Check(rgba.data(), width, height, maxGlyphs);
    return 0;
}
