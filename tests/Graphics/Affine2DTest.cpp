// The drawing transform without a display: the order transforms compose in,
// the way back for mouse picking, rounding to pixels and the stack's limits.

#include "Affine2D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using namespace Tarn;

constexpr double pi = std::numbers::pi;

void ExpectPoint(Vec2 actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}

// As a script calls them: each acts on what is drawn after it, in the
// coordinates set up before it (LOVE's translate, rotate and scale).
Affine2D Then(const Affine2D& current, const Affine2D& local) { return local.Then(current); }

TEST(Affine2DTest, CallsComposeInTheOrderOfACameraScript)
{
    // Translate(400, 300), Scale(2, 2), Rotate(pi / 2), Translate(-10, -20): a
    // camera centred on (10, 20), zoomed and turned.
    Affine2D camera;
    camera = Then(camera, Affine2D::Translation(400, 300));
    camera = Then(camera, Affine2D::Scaling(2, 2));
    camera = Then(camera, Affine2D::Rotation(pi / 2));
    camera = Then(camera, Affine2D::Translation(-10, -20));
    ExpectPoint(camera.Apply(10, 20), 400, 300);  // the followed point lands in the middle
    // One unit to the right of it turns clockwise on screen (down) and doubles.
    ExpectPoint(camera.Apply(11, 20), 400, 302);
    ExpectPoint(camera.Apply(10, 21), 398, 300);
}

TEST(Affine2DTest, RotationTurnsClockwiseOnScreen)
{
    ExpectPoint(Affine2D::Rotation(pi / 2).Apply(1, 0), 0, 1);
    ExpectPoint(Affine2D::Rotation(-pi / 2).Apply(1, 0), 0, -1);
    ExpectPoint(Affine2D::Rotation(pi).Apply(3, 4), -3, -4);
}

TEST(Affine2DTest, InverseUndoesTheTransform)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-50, 50);
    for (int i = 0; i < 200; ++i) {
        Affine2D t;
        t = Then(t, Affine2D::Translation(value(random), value(random)));
        t = Then(t, Affine2D::Rotation(value(random)));
        t = Then(t, Affine2D::Scaling(value(random) / 10, value(random) / 10));
        Affine2D inverse;
        ASSERT_TRUE(t.Invert(inverse));
        const double x = value(random), y = value(random);
        const Vec2 there = t.Apply(x, y);
        const Vec2 back = inverse.Apply(there.x, there.y);
        EXPECT_NEAR(back.x, x, 1e-6);
        EXPECT_NEAR(back.y, y, 1e-6);
    }
}

TEST(Affine2DTest, SquashedTransformsHaveNoInverse)
{
    const Affine2D kept{9, 9, 9, 9, 9, 9};
    const Affine2D squashed[] = {Affine2D::Scaling(0, 0), Affine2D::Scaling(0, 5), Affine2D{1, 2, 2, 4, 0, 0},
                                 Affine2D::Scaling(1e-300, 1e-300)};
    for (const Affine2D& t : squashed) {
        Affine2D inverse = kept;
        EXPECT_FALSE(t.Invert(inverse)) << t.a << " " << t.d;
        EXPECT_EQ(inverse.a, 9) << "left alone";
    }
}

TEST(Affine2DTest, ScalesOfLinesAndCurves)
{
    EXPECT_DOUBLE_EQ(Affine2D().LengthScale(), 1);
    EXPECT_DOUBLE_EQ(Affine2D::Scaling(2, 8).LengthScale(), 4);
    EXPECT_DOUBLE_EQ(Affine2D::Scaling(-3, 3).LengthScale(), 3);
    EXPECT_NEAR(Then(Affine2D::Rotation(1), Affine2D::Scaling(2, 2)).LengthScale(), 2, 1e-12);
    EXPECT_DOUBLE_EQ(Affine2D::Scaling(2, 8).LargestScale(), 8);
    EXPECT_NEAR(Then(Affine2D::Rotation(0.3), Affine2D::Scaling(5, 1)).LargestScale(), 5, 1e-12);
    EXPECT_TRUE(Affine2D::Translation(3, 4).IsTranslation());
    EXPECT_FALSE(Affine2D::Translation(3, 4).IsIdentity());
    EXPECT_FALSE(Affine2D::Scaling(1, -1).IsTranslation());
}

TEST(Affine2DTest, PixelCoordinatesRoundHalvesUpAndSaturate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int pixel;
    } cases[] = {
        {0.0, 0},         {0.49, 0},
        {0.5, 1},         {1.5, 2},
        {2.5, 3},         {-0.5, 0},
        {-1.5, -1},       {-1.51, -2},
        {1e300, INT_MAX}, {-1e300, INT_MIN},
        {inf, INT_MAX},   {-inf, INT_MIN},
        {nan, 0},         {2147483646.6, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(PixelCoordinate(c.value), c.pixel) << c.value;
    // Points a whole number of pixels apart stay that far apart, whatever the fraction.
    for (double fraction = 0; fraction < 1; fraction += 0.125)
        for (int x = -3; x < 3; ++x) EXPECT_EQ(PixelCoordinate(x + 5 + fraction) - PixelCoordinate(x + fraction), 5);
}

TEST(Affine2DTest, StackKeepsItsLimits)
{
    TransformStack stack;
    EXPECT_FALSE(stack.Pop()) << "nothing pushed";
    for (int i = 0; i < TransformStack::maxDepth; ++i) {
        stack.Set(Affine2D::Translation(i, 0));
        ASSERT_TRUE(stack.Push()) << i;
    }
    EXPECT_FALSE(stack.Push()) << "one past the limit";
    EXPECT_EQ(stack.Depth(), TransformStack::maxDepth);
    stack.Set(Affine2D::Scaling(5, 5));
    for (int i = TransformStack::maxDepth - 1; i >= 0; --i) {
        ASSERT_TRUE(stack.Pop());
        EXPECT_EQ(stack.Current().tx, i) << "each level comes back in turn";
    }
    EXPECT_FALSE(stack.Pop());
    stack.Push();
    stack.Set(Affine2D::Scaling(2, 2));
    stack.Reset();
    EXPECT_TRUE(stack.Current().IsIdentity());
    EXPECT_EQ(stack.Depth(), 0);
}

TEST(Affine2DTest, FinitenessIsChecked)
{
    EXPECT_TRUE(Affine2D().IsFinite());
    EXPECT_FALSE((Affine2D{1, 0, 0, 1, std::numeric_limits<double>::infinity(), 0}).IsFinite());
    EXPECT_FALSE((Affine2D{std::nan(""), 0, 0, 1, 0, 0}).IsFinite());
    // Huge but finite factors overflow once composed.
    EXPECT_FALSE(Then(Affine2D::Scaling(1e200, 1e200), Affine2D::Scaling(1e200, 1e200)).IsFinite());
}

}  // namespace
