// Following whether a picture is wholly opaque, as it is loaded and painted.

#include "Opacity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Tarn;

// Tests Opacity, which tracks whether every pixel of a picture is fully opaque. Reset either scans
// RGBA bytes or, given null, starts fully transparent. Set records one pixel's new alpha, and
// Forget drops what is known. Pixels builds width × height pixels of one colour with the given
// alpha, four bytes each.
std::vector<std::uint8_t> Pixels(int width, int height, std::uint8_t alpha)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {10, 20, 30, alpha});
    return rgba;
}

TEST(OpacityTest, LoadedPictures)
{
    Opacity opacity;
    std::vector<std::uint8_t> solid = Pixels(4, 3, 255);
    opacity.Reset(4, 3, solid.data());
    EXPECT_TRUE(opacity.IsOpaque());
    // Pixel (3, 2) is number 2 * 4 + 3 = 11, the last of 12, so its alpha byte is at 11 * 4 + 3 =
    // 47.
    solid[(2 * 4 + 3) * 4 + 3] = 254;  // the last pixel, nearly opaque
    opacity.Reset(4, 3, solid.data());
    EXPECT_FALSE(opacity.IsOpaque());
    opacity.Set(3, 2, 255);
    EXPECT_TRUE(opacity.IsOpaque()) << "painted opaque again";
    opacity.Reset(0, 0, nullptr);
    EXPECT_FALSE(opacity.IsOpaque()) << "no pixels: nothing to skip blending for";
}

TEST(OpacityTest, PaintedPixelByPixel)
{
    Opacity opacity;
    opacity.Reset(3, 2, nullptr);  // created transparent
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_FALSE(opacity.IsOpaque()) << x << ", " << y;
            opacity.Set(x, y, 255);
        }
    EXPECT_TRUE(opacity.IsOpaque());
    opacity.Set(1, 1, 255);  // painted twice: still counted once
    EXPECT_TRUE(opacity.IsOpaque());
    opacity.Set(1, 1, 0);
    // A pixel cleared twice is also counted once, so the single opaque paint that follows makes
    // the picture opaque again.
    opacity.Set(1, 1, 0);
    EXPECT_FALSE(opacity.IsOpaque());
    opacity.Set(1, 1, 255);
    EXPECT_TRUE(opacity.IsOpaque());
    opacity.Forget();  // drawn into
    opacity.Set(1, 1, 255);
    EXPECT_FALSE(opacity.IsOpaque()) << "not followed any more";
}

TEST(OpacityTest, LargePicturesOnlyLoseTheirOpacity)
{
    // 2049 * 2049 = 4198401 pixels, which the assertion checks is over the limit, so no per-pixel
    // record is kept.
    const int side = 2049;  // just past the pixels followed one by one
    ASSERT_GT(static_cast<long long>(side) * side, Opacity::followedPixels);
    Opacity opacity;
    const std::vector<std::uint8_t> solid = Pixels(side, side, 255);
    opacity.Reset(side, side, solid.data());
    EXPECT_TRUE(opacity.IsOpaque());
    opacity.Set(0, 0, 255);
    EXPECT_TRUE(opacity.IsOpaque());
    opacity.Set(side - 1, side - 1, 7);
    EXPECT_FALSE(opacity.IsOpaque());
    opacity.Set(side - 1, side - 1, 255);
    EXPECT_FALSE(opacity.IsOpaque()) << "not known to be opaque again";
}

}  // namespace
