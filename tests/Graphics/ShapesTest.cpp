// Circles, polygons and the line width through the Graphics module on a real
// OpenGL context, checked by reading pixels back.

#include "Graphics.h"
#include "Support/GLContext.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using namespace Tarn;

// Reference colours for the pixel checks. Black is what untouched pixels read, and white is what a
// shape comes out as when no SetColor came just before it; the line-width and bad-value tests rely
// on that white.
const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
    white{255, 255, 255, 255};

class ShapesTest : public GLFixture {
protected:
    // The Graphics draws into the fixture's window, whose pixels the tests read back after
    // EndFrame.
    ShapesTest() : graphics(&window) {}
    // Both wrappers take coordinates as flat x, y pairs in a std::vector<double>, so brace lists
    // of integers, and of values like 1e300, convert without casts.
    void Polygon(bool filled, std::vector<double> coordinates) { graphics.DrawPolygon(filled, coordinates); }
    void Lines(std::vector<double> coordinates) { graphics.DrawLines(coordinates); }
    // Whether any pixel of the square of the given half side around (x, y) has the colour.
    bool AnyNear(int x, int y, int half, Color color) const
    {
        // With half 1 this scans a 3 x 3 square of nine pixels, so a one-pixel outline still
        // passes if the rasteriser puts it a pixel off the exact coordinate.
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                if (Near(Pixel(x + dx, y + dy), color)) return true;
        return false;
    }
    Graphics graphics;
};

TEST_F(ShapesTest, FilledCircleCoversItsDisc)
{
    graphics.SetColor(255, 0, 0, 255);
    graphics.DrawCircle(100, 100, 20, true);
    graphics.EndFrame();
    // The inside points lie 18 to 19 pixels from the centre, e.g. (113, 113) at about 18.4. The
    // outside points lie 22 to 23 away, e.g. (116, 116) at about 22.6. That leaves about two
    // pixels of slack either side of the radius-20 rim.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {100, 100}, {118, 100}, {81, 100}, {100, 81}, {100, 118}, {113, 113}, {87, 87}})
        EXPECT_TRUE(Near(Pixel(x, y), red)) << x << ", " << y;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{122, 100}, {77, 100}, {100, 122}, {100, 77}, {116, 116}, {84, 84}})
        EXPECT_TRUE(Near(Pixel(x, y), black)) << x << ", " << y;
}

TEST_F(ShapesTest, OutlinedCircleDrawsItsRingOnly)
{
    graphics.SetColor(0, 255, 0, 255);
    graphics.DrawCircle(200, 100, 30, false);
    graphics.EndFrame();
    // The centre and a point halfway to the rim stay black, because an outline leaves its inside
    // undrawn.
    EXPECT_TRUE(Near(Pixel(200, 100), black));
    EXPECT_TRUE(Near(Pixel(215, 100), black));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{230, 100}, {170, 100}, {200, 130}, {200, 70}})
        EXPECT_TRUE(AnyNear(x, y, 1, green)) << x << ", " << y;
}

TEST_F(ShapesTest, PolygonsFilledConcaveAndOutlined)
{
    // An L: its notch stays empty.
    graphics.SetColor(0, 0, 255, 255);
    // The six corners trace an L whose notch is the box x 320..360, y 70..110. So (340, 90) must
    // stay black, while (350, 60) in the top bar and (310, 100) in the leg are blue.
    Polygon(true, {300, 50, 360, 50, 360, 70, 320, 70, 320, 110, 300, 110});
    // A triangle's outline, its inside empty.
    graphics.SetColor(0, 255, 0, 255);
    Polygon(false, {400, 50, 480, 50, 440, 110});
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(350, 60), blue));
    EXPECT_TRUE(Near(Pixel(310, 100), blue));
    EXPECT_TRUE(Near(Pixel(340, 90), black));
    // (440, 70) lies inside the triangle and must stay black. (420, 80) is the midpoint of the
    // left edge from (400, 50) to (440, 110), and (440, 120) lies past the apex.
    EXPECT_TRUE(Near(Pixel(440, 70), black));
    EXPECT_TRUE(AnyNear(440, 50, 1, green));
    EXPECT_TRUE(AnyNear(420, 80, 1, green));
    EXPECT_TRUE(Near(Pixel(440, 120), black));
}

TEST_F(ShapesTest, LineWidthIsOneShot)
{
    // No SetColor precedes these shapes, so they draw white. Each SetLineWidth is used up by the
    // next outline drawn.
    graphics.SetLineWidth(5);
    graphics.DrawLine(10, 200, 100, 200);
    graphics.DrawLine(10, 220, 100, 220);
    graphics.SetLineWidth(7);
    graphics.DrawRectangle(200, 200, 60, 60, false);
    graphics.SetLineWidth(9);  // filled shapes have no lines: nothing changes
    graphics.DrawRectangle(300, 200, 10, 10, true);
    graphics.EndFrame();
    // A width of 5 centred on y = 200 covers rows 198 to 202, while rows 196 and 204 stay black.
    for (int y = 198; y <= 202; ++y) EXPECT_TRUE(Near(Pixel(50, y), white)) << y;
    EXPECT_TRUE(Near(Pixel(50, 196), black));
    EXPECT_TRUE(Near(Pixel(50, 204), black));
    // The second line had no width set, so it falls back to a thin line: white near y = 220 but
    // black by y = 222.
    EXPECT_TRUE(AnyNear(50, 220, 1, white));
    EXPECT_TRUE(Near(Pixel(50, 222), black)) << "the width applied to the second line";
    // The width-7 outline is centred on the rectangle's edge at y = 200, so it reaches row 203 but
    // not row 208.
    EXPECT_TRUE(Near(Pixel(230, 203), white)) << "outlines take the width";
    EXPECT_TRUE(Near(Pixel(230, 208), black));
    // The filled square covers x 300 to 309 whatever width was set before it: 309 is white and 313
    // is black.
    EXPECT_TRUE(Near(Pixel(309, 205), white));
    EXPECT_TRUE(Near(Pixel(313, 205), black));
}

TEST_F(ShapesTest, DrawStateAndBlendingAsForTheOtherShapes)
{
    graphics.SetColor(255, 255, 255, 255);
    graphics.DrawRectangle(0, 300, 200, 100, true);
    // Colour and alpha apply; rotation and scale do not, and are reset.
    graphics.SetColor(255, 0, 0, 128);
    graphics.SetScale(5, 5);
    graphics.SetRotation(1);
    graphics.DrawCircle(50, 350, 20, true);
    graphics.EndFrame();
    // Red at alpha 128 over white keeps the red channel at 255, while green and blue become 255 ×
    // 127/255 = 127. Hence {255, 127, 127}, within 2.
    EXPECT_TRUE(Near(Pixel(50, 350), {255, 127, 127, 255}, 2));
    // (50, 375) is 25 pixels below the centre. That is outside radius 20, but it would be inside
    // the circle had the scale of 5 applied.
    EXPECT_TRUE(Near(Pixel(50, 375), white)) << "the scale does not apply";
    NewFrame();
    graphics.SetColor(0, 0, 255, 255);
    graphics.DrawCircle(150, 350, 20, true);
    graphics.DrawCircle(200, 350, 10, true);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(150, 350), blue));
    // The colour is used up by the first circle, so the second one draws white.
    EXPECT_TRUE(Near(Pixel(200, 350), white));
}

TEST_F(ShapesTest, ShapesBatchLikeTheOtherPrimitives)
{
    const long long before = graphics.GetDrawCalls();
    // Twenty filled circles and a concave polygon go into one batch, so the count rises by one at
    // EndFrame.
    for (int i = 0; i < 20; ++i) graphics.DrawCircle(20.0f * i, 400, 8, true);
    Polygon(true, {0, 0, 10, 0, 10, 10, 5, 3, 0, 10});
    graphics.EndFrame();
    EXPECT_EQ(graphics.GetDrawCalls() - before, 1) << "filled circles and polygons share one draw";

    // Outlined circles, a line and an outlined polygon form a second batch, adding one more draw.
    for (int i = 0; i < 20; ++i) graphics.DrawCircle(20.0f * i, 400, 8, false);
    graphics.DrawLine(0, 0, 10, 10);
    Polygon(false, {0, 0, 10, 0, 10, 10});
    graphics.EndFrame();
    EXPECT_EQ(graphics.GetDrawCalls() - before, 2) << "outlines join the lines";

    // A change of kind draws what is pending, so the stacking is the call order.
    graphics.DrawCircle(500, 300, 20, true);
    graphics.SetColor(255, 0, 0, 255);
    graphics.DrawRectangle(495, 295, 10, 10, true);
    graphics.SetColor(0, 255, 0, 255);
    graphics.DrawCircle(500, 300, 3, true);
    graphics.EndFrame();
    // Circle, rectangle and circle alternate kinds, so each flushes the one before: three more
    // draws, 2 + 3 = 5 since before. The green dot over the red square over the first circle
    // proves the order. (510, 300) lies outside the square but 10 from the centre, so it shows
    // that circle's default white.
    EXPECT_EQ(graphics.GetDrawCalls() - before, 5);
    EXPECT_TRUE(Near(Pixel(500, 300), green));
    EXPECT_TRUE(Near(Pixel(496, 296), red));
    EXPECT_TRUE(Near(Pixel(510, 300), white));
}

TEST_F(ShapesTest, BadValuesDrawNothingOrThrow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const long long before = graphics.GetDrawCalls();
    graphics.SetColor(255, 0, 0, 255);
    graphics.DrawCircle(100, 100, -5, true);  // nothing, but the colour is used up
    graphics.DrawCircle(100, 100, 0, false);
    graphics.DrawCircle(100, 100, nan, true);
    graphics.DrawCircle(nan, 100, 10, true);
    graphics.DrawCircle(100, inf, 10, false);
    Polygon(true, {0, 0, 100, 0, std::nan(""), 100});
    Polygon(false, {0, 0, 100, 0, 50, HUGE_VAL});
    graphics.EndFrame();
    // Every call above had a negative, zero, NaN or infinite value, so none of them added a draw.
    EXPECT_EQ(graphics.GetDrawCalls(), before);
    // Huge values draw what fits on the screen, and never crash.
    graphics.DrawCircle(100, 100, 1e30f, true);
    Polygon(true, {-1e300, -1e300, 1e300, -1e300, 0, 1e300});
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(100, 100), white));

    // An odd count of five numbers, a polygon of only two points and an empty outline are all
    // refused.
    EXPECT_THROW(Polygon(true, {0, 0, 10, 0, 10}), std::invalid_argument);
    EXPECT_THROW(Polygon(true, {0, 0, 10, 0}), std::invalid_argument);
    EXPECT_THROW(Polygon(false, {}), std::invalid_argument);
    // Zero, negative and NaN widths throw, while positive infinity is accepted below.
    for (const float width : {0.0f, -1.0f, nan, -inf})
        EXPECT_THROW(graphics.SetLineWidth(width), std::invalid_argument);
    // Infinity is the widest width there is: what the driver draws widest.
    EXPECT_NO_THROW(graphics.SetLineWidth(inf));
}

TEST_F(ShapesTest, EllipsesAndArcsCoverTheirShapes)
{
    const double pi = std::numbers::pi;
    graphics.SetColor(255, 0, 0, 255);
    // The ellipse has radii 40 across and 10 down. (130, 108) gives (30/40)² + (8/10)² ≈ 1.2, just
    // outside, so it stays black while (138, 100) and (100, 108) are red.
    graphics.DrawEllipse(100, 100, 40, 10, true);
    // A quarter slice, clockwise on screen from the +x axis: the lower right quarter.
    graphics.SetColor(0, 255, 0, 255);
    graphics.DrawArc(300, 100, 30, 0, pi / 2, true);
    // Three quarters, the other way round: every quarter but the lower right one.
    graphics.SetColor(0, 0, 255, 255);
    graphics.DrawArc(400, 100, 30, 0, -3 * pi / 2, true);
    // The curve alone, three pixels wide.
    graphics.SetColor(255, 255, 255, 255);
    graphics.SetLineWidth(3);
    // With y growing downwards, angles from pi to 2 pi pass through the top at 3 pi / 2, so only
    // the upper half of the circle is drawn.
    graphics.DrawArc(500, 100, 30, pi, 2 * pi, false);
    graphics.SetColor(0, 255, 0, 255);
    graphics.DrawEllipse(600, 100, 10, 30, false);
    graphics.EndFrame();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 100}, {138, 100}, {62, 100}, {100, 108}})
        EXPECT_TRUE(Near(Pixel(x, y), red)) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 113}, {142, 100}, {130, 108}})
        EXPECT_TRUE(Near(Pixel(x, y), black)) << x << ", " << y;
    EXPECT_TRUE(Near(Pixel(310, 110), green));
    // (328, 128) is about 39.6 from the centre, past the radius of 30, so it stays black even
    // though it lies in the lower right quarter.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{290, 110}, {310, 90}, {290, 90}, {328, 128}})
        EXPECT_TRUE(Near(Pixel(x, y), black)) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{390, 110}, {410, 90}, {390, 90}})
        EXPECT_TRUE(Near(Pixel(x, y), blue)) << x << ", " << y;
    EXPECT_TRUE(Near(Pixel(410, 110), black));
    EXPECT_TRUE(AnyNear(500, 70, 1, white)) << "the top of the upper half";
    EXPECT_TRUE(Near(Pixel(500, 100), black)) << "an open curve: no radii";
    EXPECT_TRUE(Near(Pixel(500, 130), black)) << "the lower half is not drawn";
    EXPECT_TRUE(AnyNear(600, 70, 1, green));
    EXPECT_TRUE(AnyNear(610, 100, 1, green));
    EXPECT_TRUE(Near(Pixel(600, 100), black));
}

TEST_F(ShapesTest, PolylinesJoinWithoutGaps)
{
    // Thick: the outer corner of a right angle is filled, which two lines leave notched.
    graphics.SetLineWidth(9);
    Lines({100, 300, 200, 300, 200, 400});
    graphics.SetLineWidth(9);
    graphics.DrawLine(300, 300, 400, 300);
    graphics.SetLineWidth(9);
    graphics.DrawLine(400, 300, 400, 400);
    // Thin: a staircase of one-pixel lines, every step joined.
    graphics.SetColor(0, 255, 0, 255);
    Lines({500, 300, 520, 300, 520, 320, 540, 320});
    graphics.EndFrame();
    // The polyline's outer corner at (200, 300) is filled out to (203, 297), within half the width
    // of 9. The two separate lines leave that corner empty.
    EXPECT_TRUE(Near(Pixel(203, 297), white)) << "the mitred corner";
    EXPECT_TRUE(Near(Pixel(403, 297), black)) << "separate lines leave the notch";
    // A width of 9 around y = 300 reaches row 304 but not row 306.
    EXPECT_TRUE(Near(Pixel(150, 304), white));
    EXPECT_TRUE(Near(Pixel(150, 306), black));
    // Each of the three one-pixel segments must have green within a pixel along its whole length,
    // corners included.
    for (int x = 500; x < 520; ++x) EXPECT_TRUE(AnyNear(x, 300, 1, green)) << x;
    for (int y = 300; y < 320; ++y) EXPECT_TRUE(AnyNear(520, y, 1, green)) << y;
    for (int x = 520; x < 539; ++x) EXPECT_TRUE(AnyNear(x, 320, 1, green)) << x;
}

TEST_F(ShapesTest, NewShapesRefuseOrIgnoreBadValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // An odd count of numbers, or fewer than two points, throws before anything is queued.
    EXPECT_THROW(Lines({0, 0, 10}), std::invalid_argument);
    EXPECT_THROW(Lines({0, 0}), std::invalid_argument);
    EXPECT_THROW(Lines({}), std::invalid_argument);
    const long long before = graphics.GetDrawCalls();
    Lines({0, 0, nan, 10});
    Lines({0, 0, 10, inf, 20, 20});
    graphics.DrawEllipse(100, 100, 0, 10, true);
    graphics.DrawEllipse(100, 100, 10, -1, false);
    graphics.DrawEllipse(nan, 100, 10, 10, true);
    graphics.DrawArc(100, 100, 10, 1, 1, true);  // no span
    graphics.DrawArc(100, 100, 10, nan, 1, true);
    graphics.DrawArc(100, 100, 10, 0, inf, false);
    graphics.DrawArc(100, 100, -10, 0, 1, true);
    graphics.EndFrame();
    // NaN or infinite points, zero or negative radii and an arc of no span each drew nothing.
    EXPECT_EQ(graphics.GetDrawCalls(), before);
    // Huge values: bounded work, nothing crashes.
    graphics.DrawArc(100, 100, 1e30, -1e300, 1e300, true);
    graphics.DrawEllipse(100, 100, 1e300, 1e-300, false);
    graphics.SetLineWidth(1e30f);
    Lines({-1e300, 0, 1e300, 1, 0, 1e300});
    graphics.EndFrame();
}

}  // namespace
