// libFuzzer target: arbitrary bytes as a picture file through the engine's
// decode path (the size check, then the decoder), without OpenGL. A valid
// result must stay within the limits and hold all its pixels.

#include "DecodedPicture.h"

// The decoder itself, compiled here so that libFuzzer's coverage reaches into it.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma clang diagnostic pop

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

// A driver's usual largest texture side. The pixel budget is smaller than the
// engine's so that each run stays quick; the checks are the same.
constexpr int largestSide = 16384;
constexpr long long budget = 1LL << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX) return 0;
    const Tarn::DecodedPicture picture(data, static_cast<int>(size), largestSide, budget);
    if (!picture.IsValid()) return 0;
    const long long pixels = static_cast<long long>(picture.GetWidth()) * picture.GetHeight();
    if (picture.GetWidth() > largestSide || picture.GetHeight() > largestSide || pixels > budget) __builtin_trap();
    // Every byte is there: the sanitizer checks the read.
    volatile std::uint8_t last = picture.GetPixels()[pixels * 4 - 1];
    (void)last;
    return 0;
}
