// The vertex arithmetic at the ends of the value range: every position a
// script can cause (infinite or NaN scale, coordinates and sizes near 2^31)
// is defined, and stops at the int range. UBSan builds make any undefined
// conversion or overflow here fail the run.

#include "QuadMath.h"
#include "Saturate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace Tarn;

// Checks that SaturatingInt truncates floats toward zero, clamps values beyond the int range and
// turns NaN into 0. It also checks that SaturatingSum clamps overflowing sums instead of wrapping.
// The quad tests then give MakeImageQuad and MakeParallaxQuad extreme anchors, scales, rotations
// and clipping rectangles. Most cases only have to run without undefined arithmetic, and a few pin
// the clamped corner values.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(SaturateTest, ConversionsStopAtTheIntRange)
{
    // 2147483520 is the largest float below 2^31 and converts exactly. 2147483648 is 2^31, one
    // past INT_MAX, so it clamps, while its negative is exactly INT_MIN.
    const struct {
        float value;
        int expected;
    } conversions[] = {
        {0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {1e30f, INT_MAX},
        {-1e30f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {nan, 0},
    };
    for (const auto& c : conversions) EXPECT_EQ(SaturatingInt(c.value), c.expected) << c.value;

    // INT_MAX + INT_MIN = -1 fits, so only sums that would leave the range clamp, toward the side
    // they overflow.
    const struct {
        int a, b, expected;
    } sums[] = {
        {1, 2, 3},
        {-5, 3, -2},
        {INT_MAX, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, INT_MIN, -1},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : sums) EXPECT_EQ(SaturatingSum(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(QuadMathExtremesTest, ImageQuadsStayDefined)
{
    // Apart from the NaN scale, no case's corners are compared, so these cases guard only against
    // undefined conversions and overflow.
    const struct {
        const char* what;
        int x, y;
        Rect source;
        float sx, sy;
        double angle;
    } cases[] = {
        {"at INT_MAX", INT_MAX, INT_MAX, {}, 1, 1, 0},
        {"at INT_MIN", INT_MIN, INT_MIN, {}, 1, 1, 0},
        {"infinite scale", 0, 0, {}, inf, inf, 0},
        {"negative infinite scale", 0, 0, {}, -inf, -inf, 0},
        {"NaN scale", 0, 0, {}, nan, nan, 0},
        {"huge scale", 100, 100, {}, 1e30f, -1e30f, 0},
        {"NaN rotation", 0, 0, {}, 1, 1, std::nan("")},
        {"infinite rotation", 0, 0, {}, 1, 1, HUGE_VAL},
        {"widest clipping", 0, 0, {0, 0, INT_MAX, 1}, 1, 1, 0},
        {"widest clipping at INT_MAX", INT_MAX, INT_MAX, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 1, 1, 0},
        {"most negative clipping", INT_MIN, 0, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, 3, 3, 1},
        {"widest clipping, scaled and turned", 0, 0, {0, 0, INT_MAX, INT_MAX}, 2, 2, 0.5},
    };
    for (const auto& c : cases) {
        Vertex quad[4];
        MakeImageQuad({16, 16, 16, 16}, c.x, c.y, c.source, Color(), ScaleMatrix(c.sx, c.sy), RotationMatrix(c.angle),
                      quad);
        if (std::isnan(c.sx)) {
            // NaN positions become 0 offsets from the anchor.
            for (const Vertex& vertex : quad) EXPECT_EQ(vertex.x, c.x) << c.what;
        }
    }
    Vertex quad[4];
    MakeImageQuad({16, 16, 16, 16}, INT_MAX, INT_MAX, {}, Color(), IdentityMatrix(), IdentityMatrix(), quad);
    // The left edge sits 8, half the 16-pixel width, below INT_MAX, so with the right edge clamped
    // the quad is 8 pixels wide, not 16.
    EXPECT_EQ(quad[0].x, INT_MAX - 8);
    EXPECT_EQ(quad[2].x, INT_MAX) << "INT_MAX + 8 stops at INT_MAX";
    EXPECT_EQ(quad[2].y, INT_MAX);
    MakeImageQuad({16, 16, 16, 16}, 0, 0, {}, Color(), ScaleMatrix(inf, -inf), IdentityMatrix(), quad);
    EXPECT_EQ(quad[0].x, INT_MAX) << "anchor: INT_MAX, corner: INT_MIN, sum clamped";
}

TEST(QuadMathExtremesTest, ParallaxCornersStopAtTheIntRange)
{
    Vertex quad[4];
    // x + width is INT_MAX + INT_MAX, which stops at INT_MAX instead of wrapping negative.
    MakeParallaxQuad({16, 8, 16, 8}, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, Color(), quad);
    EXPECT_EQ(quad[2].x, INT_MAX);
    EXPECT_EQ(quad[2].y, INT_MAX);
    // A width of INT_MIN added to an INT_MIN corner would wrap to 0, but the far corners stay at
    // INT_MIN.
    MakeParallaxQuad({16, 8, 16, 8}, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0, Color(), quad);
    EXPECT_EQ(quad[2].x, INT_MIN);
    EXPECT_EQ(quad[3].y, INT_MIN);
}

}  // namespace
