// The transform stack and the image origin through the Graphics module on a
// real OpenGL context, checked by reading pixels back: every kind of drawing
// goes through the transform, whole-pixel moves are exact, batches survive
// transform changes, and bad values are refused.

#include "Graphics.h"
#include "Support/GLContext.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using namespace Tarn;

constexpr double pi = std::numbers::pi;
const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
    white{255, 255, 255, 255};

// The fixture gives each test a Graphics drawing into the GLFixture's window, plus helpers that
// build images through that Graphics and find what was drawn by reading the window back.
class TransformTest : public GLFixture {
protected:
    // Base classes are constructed before members, so the window already exists when graphics
    // takes its address.
    TransformTest() : graphics(&window) {}

    // A width x height image of one colour, sharp.
    int Solid(int width, int height, Color color)
    {
        const int image = graphics.CreateImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // SetImagePixel writes the current colour, so the colour is set before each pixel
                // is written.
                graphics.SetColor(color.r, color.g, color.b, color.a);
                graphics.SetImagePixel(image, x, y);
            }
        // With filtering off, a scaled or turned copy keeps hard edges, so the single-pixel probes
        // below land cleanly inside or outside the image.
        graphics.SetImageFiltering(image, false);
        return image;
    }

    // A width x height image of distinct colours.
    int Pattern(int width, int height)
    {
        const int image = graphics.CreateImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Red carries x and green carries y, so each pixel differs; for a 7 x 5 image the
                // values peak at 240 red and 120 green, and pixel (2, 3) is (80, 90, 215).
                graphics.SetColor(x * 40, y * 30, 255 - x * 20, 255);
                graphics.SetImagePixel(image, x, y);
            }
        return image;
    }

    // The bounding box (left, top, right, bottom; right and bottom
    // exclusive) of the pixels that are not black.
    std::vector<int> Extent() const
    {
        const std::vector<std::uint8_t> pixels = ReadWindow();
        const int width = window.GetWidth(), height = window.GetHeight();
        // Starting inverted, an all-black window gives {width, height, 0, 0}, which is how the
        // last test recognises that nothing was drawn.
        int left = width, top = height, right = 0, bottom = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The read rows run from the bottom up, so row height - 1 - y is screen row y
                // counted from the top; each pixel is four bytes, and alpha is not checked.
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        return {left, top, right, bottom};
    }

    Graphics graphics;
};

TEST_F(TransformTest, WholePixelMovesShiftEveryPixelExactly)
{
    const int pattern = Pattern(7, 5), sharp = Solid(3, 3, green);
    // Ten x, y pairs of a five-pointed star inside a 0...98 by 0...91 box, moved by (300, 110)
    // plus the offset inside the scene.
    const std::vector<double> star = {50, 0, 61, 35, 98, 35, 68, 57, 79, 91, 50, 70, 21, 91, 32, 57, 2, 35, 39, 35};
    // Every kind of drawing, at (dx, dy) from where it is drawn below;
    // circles, whose corners are not whole pixels, when asked for.
    const auto scene = [&](int dx, int dy, bool circles) {
        graphics.DrawImage(pattern, 10 + dx, 10 + dy);
        graphics.SetScale(3, 2);
        graphics.DrawImage(pattern, 30 + dx, 10 + dy);
        // A negative x scale mirrors the sharp image, so mirrored drawing is covered by the
        // comparison too.
        graphics.SetScale(-2, 2);
        graphics.DrawImage(sharp, 80 + dx, 10 + dy);
        graphics.SetClipping(2, 1, 3, 3);
        graphics.DrawImage(pattern, 90 + dx, 10 + dy);
        graphics.DrawQuad(pattern, 100 + dx, 10 + dy, 140 + dx, 15 + dy, 130 + dx, 40 + dy, 105 + dx, 35 + dy);
        graphics.DrawParallax(pattern, 150 + dx, 10 + dy, 40, 30, 3, 4);
        graphics.SetColor(255, 200, 100, 255);
        graphics.DrawText("Whole pixels", 10 + dx, 60 + dy, 0);
        // The box wraps its words to 120 pixels and centres each line, so line breaking and
        // alignment are also checked under the moved transform.
        graphics.DrawTextBox("A box of words that wraps", 250 + dx, 10 + dy, 120, "center", 0);
        // Alpha 200 makes these shapes blend with what lies below.
        graphics.SetColor(0, 0, 255, 200);
        graphics.DrawRectangle(10 + dx, 120 + dy, 50, 30, true);
        graphics.SetLineWidth(3);
        graphics.DrawRectangle(70 + dx, 120 + dy, 50, 30, false);
        graphics.DrawLine(130 + dx, 120 + dy, 180 + dx, 150 + dy);
        graphics.SetColor(255, 0, 255, 255);
        // Circles are drawn in the exact comparison but are left out of the half-pixel check
        // further down.
        if (circles) {
            graphics.DrawCircle(220.0f + dx, 140.0f + dy, 20, true);
            graphics.DrawCircle(270.0f + dx, 140.0f + dy, 20, false);
            graphics.DrawEllipse(420 + dx, 60 + dy, 30, 12, true);
            graphics.DrawArc(500 + dx, 60 + dy, 25, 0.3, 2.5, true);
            graphics.SetLineWidth(3);
            graphics.DrawArc(560 + dx, 60 + dy, 25, -1, 1.5, false);
            graphics.SetLineWidth(4);
            const std::vector<double> zigzag = {420.0 + dx, 150.0 + dy, 450.0 + dx, 120.0 + dy,
                                                480.0 + dx, 150.0 + dy, 520.0 + dx, 110.0 + dy};
            graphics.DrawLines(zigzag);
        }
        // The star is copied each call so the offsets never pile up between scenes.
        std::vector<double> moved = star;
        for (std::size_t i = 0; i < moved.size(); i += 2) {
            moved[i] += 300 + dx;
            moved[i + 1] += 110 + dy;
        }
        graphics.DrawPolygon(true, moved);
    };
    // Once before: the parallax layer leaves its image repeating for every later draw.
    scene(0, 0, true);
    // The pixels from this warm-up frame are never compared.
    graphics.EndFrame();
    for (const bool circles : {true, false}) {
        NewFrame();
        scene(37, 11, circles);
        graphics.EndFrame();
        const std::vector<std::uint8_t> expected = ReadWindow();
        NewFrame();
        // The same scene, now moved by the transform instead of by its coordinates, must match
        // byte for byte, not just nearly.
        graphics.Translate(37, 11);
        scene(0, 0, circles);
        graphics.EndFrame();
        EXPECT_TRUE(ReadWindow() == expected) << circles;
        if (circles) continue;
        // Moved by a fraction, whole-pixel corners land a whole pixel further: nothing is blurred.
        NewFrame();
        // Half-pixel positions round up: a corner at 10 + 36.5 = 46.5 lands on 47, exactly where
        // 10 + 37 put it.
        graphics.Translate(36.5, 10.5);
        scene(0, 0, circles);
        graphics.EndFrame();
        EXPECT_TRUE(ReadWindow() == expected);
    }
}

TEST_F(TransformTest, EveryKindOfDrawingTurnsAndScales)
{
    const int image = Solid(20, 10, red);
    // A quarter turn about (100, 100): x runs down the screen, y runs left.
    graphics.Translate(100, 100);
    // After the turn a point (x, y) lands at (100 - y, 100 + x), so the 20 x 10 image fills x
    // 90...100 and y 100...120.
    graphics.Rotate(pi / 2);
    graphics.DrawImage(image, 0, 0);
    graphics.EndFrame();
    EXPECT_EQ(Extent(), (std::vector<int>{90, 100, 100, 120}));

    for (const bool filled : {true, false}) {
        NewFrame();
        graphics.Translate(100, 100);
        graphics.Rotate(pi / 2);
        graphics.DrawRectangle(0, 0, 20, 10, filled);
        graphics.EndFrame();
        const std::vector<int> extent = Extent();
        // Edges may fall a pixel off because of rasterisation, while (95, 110) lies deep inside
        // the rectangle: white when filled, black inside a bare outline.
        EXPECT_NEAR(extent[0], 90, 1) << filled;
        EXPECT_NEAR(extent[3], 120, 1) << filled;
        EXPECT_TRUE(Near(Pixel(95, 110), filled ? white : black)) << filled;
    }

    // Text doubles in size, pen positions and glyphs alike.
    NewFrame();
    graphics.DrawText("Text", 0, 0, 0);
    graphics.EndFrame();
    const std::vector<int> plain = Extent();
    NewFrame();
    graphics.Translate(200, 100);
    graphics.Scale(2, 2);
    graphics.DrawText("Text", 0, 0, 0);
    graphics.EndFrame();
    const std::vector<int> doubled = Extent();
    // The doubled text starts at 200 plus twice its plain left edge, and its width and height
    // double, within two pixels.
    EXPECT_NEAR(doubled[0], 200 + 2 * plain[0], 2);
    EXPECT_NEAR(doubled[2] - doubled[0], 2 * (plain[2] - plain[0]), 2);
    EXPECT_NEAR(doubled[3] - doubled[1], 2 * (plain[3] - plain[1]), 2);

    // Lines grow with the scale, as everything else does.
    NewFrame();
    graphics.Scale(3, 3);
    // The line lands on y = 150 (50 × 3) from x = 30 to 180; rows 149 to 151 lit and row 154 dark
    // show it has grown to about three pixels thick.
    graphics.DrawLine(10, 50, 60, 50);
    graphics.EndFrame();
    for (const int y : {149, 150, 151}) EXPECT_TRUE(Near(Pixel(100, y), white)) << y;
    EXPECT_TRUE(Near(Pixel(100, 154), black));
}

TEST_F(TransformTest, NestedPushesComeBackLevelByLevel)
{
    const int image = Solid(10, 10, green);
    graphics.PushTransform();
    graphics.Translate(100, 0);
    graphics.PushTransform();
    graphics.Scale(2, 2);
    graphics.DrawImage(image, 10, 10);  // 120...140
    // Translate first, then scale: (10, 10) becomes (100 + 2 × 10, 2 × 10) = (120, 20), and the
    // image covers 120...140 by 20...40.
    EXPECT_EQ(graphics.ToScreen(10, 10), (std::array<double, 2>{120, 20}));
    graphics.PopTransform();
    graphics.DrawImage(image, 10, 100);  // 110...120
    EXPECT_EQ(graphics.ToScreen(10, 10), (std::array<double, 2>{110, 10}));
    graphics.PopTransform();
    graphics.DrawImage(image, 10, 200);  // 10...20
    EXPECT_EQ(graphics.ToScreen(10, 10), (std::array<double, 2>{10, 10}));
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(139, 39), green));
    EXPECT_TRUE(Near(Pixel(141, 20), black));
    EXPECT_TRUE(Near(Pixel(110, 100), green));
    EXPECT_TRUE(Near(Pixel(121, 100), black));
    EXPECT_TRUE(Near(Pixel(10, 200), green));
    EXPECT_TRUE(Near(Pixel(21, 200), black));
}

TEST_F(TransformTest, ToWorldUndoesToScreen)
{
    struct Step {
        enum { translate, rotate, scale } kind;
        double a, b;
    };
    const std::vector<std::vector<Step>> cameras = {
        {},
        {{Step::translate, 400, 300}},
        {{Step::translate, 400, 300}, {Step::scale, 2.5, 2.5}, {Step::translate, -123.25, -77}},
        {{Step::translate, 400, 300}, {Step::rotate, 0.7, 0}, {Step::scale, 3, 0.5}, {Step::translate, -10, 4}},
        {{Step::scale, -1, 1}, {Step::rotate, -2, 0}},
    };
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // Each camera starts from the identity, so no camera inherits the steps of the one before.
        graphics.ResetTransform();
        for (const Step& step : cameras[i]) {
            if (step.kind == Step::translate) graphics.Translate(step.a, step.b);
            if (step.kind == Step::rotate) graphics.Rotate(step.a);
            if (step.kind == Step::scale) graphics.Scale(step.a, step.b);
        }
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {13.5, -7}, {800, 600}}) {
            const auto screen = graphics.ToScreen(x, y);
            const auto world = graphics.ToWorld(screen[0], screen[1]);
            // The round trip must hold to 1e-9 even for the mirrored and the unevenly scaled
            // cameras.
            EXPECT_NEAR(world[0], x, 1e-9) << "camera " << i;
            EXPECT_NEAR(world[1], y, 1e-9) << "camera " << i;
        }
    }
    // A camera centred on (50, 20), zoomed twice: the middle of an 800 x 600 window shows it.
    graphics.ResetTransform();
    graphics.Translate(400, 300);
    graphics.Scale(2, 2);
    graphics.Translate(-50, -20);
    // Screen x = 400 + 2 × (x - 50), so screen 400 gives 50 and screen 402 gives 51; all the
    // values are exact in binary, which allows exact equality.
    EXPECT_EQ(graphics.ToWorld(400, 300), (std::array<double, 2>{50, 20}));
    EXPECT_EQ(graphics.ToWorld(402, 300), (std::array<double, 2>{51, 20}));
}

TEST_F(TransformTest, BatchesStayOpenAcrossTransformChanges)
{
    const int image = Solid(32, 32, white);
    // The count starts after the image is made, so only the draws of this frame are counted, and
    // all 200 differently turned, scaled and tinted images are expected in one call.
    const long long before = graphics.GetDrawCalls();
    for (int i = 0; i < 200; ++i) {
        graphics.PushTransform();
        graphics.Translate(i * 3, i * 2);
        graphics.Rotate(0.3 + (i % 5) * 0.2);  // never upright, so never drawn from a shared page
        graphics.Scale(1 + i % 3, 1);
        graphics.SetColor(i, 255 - i, 100, 255);
        graphics.DrawImage(image, 0, 0);
        graphics.PopTransform();
    }
    graphics.EndFrame();
    EXPECT_EQ(graphics.GetDrawCalls() - before, 1);
}

TEST_F(TransformTest, OneShotRotationScaleAndOriginWorkInsideTheTransform)
{
    const int image = Solid(10, 10, red);
    graphics.Translate(200, 100);
    graphics.SetScale(2, 2);
    // Scale 2 doubles the 10-pixel image to 200...220; the next draw at the same scale would be 20
    // wide, but it spans only 245...254, so the scale applied once.
    graphics.DrawImage(image, 0, 0);  // 200...220, the top-left corner kept
    graphics.SetOrigin(5, 5);
    graphics.DrawImage(image, 50, 50);  // centred on (250, 150)
    // The origin is set again because the draw before used it up.
    graphics.SetOrigin(5, 5);
    graphics.SetRotation(static_cast<float>(pi / 4));
    graphics.DrawImage(image, 100, 50);  // a diamond about (300, 150)
    graphics.DrawImage(image, 150, 50);  // plain again: the origin was one-shot
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(200, 100), red));
    EXPECT_TRUE(Near(Pixel(219, 119), red));
    EXPECT_TRUE(Near(Pixel(220, 120), black));
    EXPECT_TRUE(Near(Pixel(245, 145), red));
    EXPECT_TRUE(Near(Pixel(254, 154), red));
    EXPECT_TRUE(Near(Pixel(244, 144), black));
    // The diamond's half-diagonal is 5√2 ≈ 7.07 about (300, 150), so (300, 145) is inside, while
    // (295, 145) is 5 + 5 = 10 away along the axes, which is outside.
    EXPECT_TRUE(Near(Pixel(300, 145), red)) << "the diamond's top reaches about 7 pixels up";
    EXPECT_TRUE(Near(Pixel(295, 145), black)) << "where the unturned square's corner was";
    // The draw at (150, 50) lands at 350...360 with no turn and no origin, so the rotation was
    // one-shot as well.
    EXPECT_TRUE(Near(Pixel(350, 150), red));
    EXPECT_TRUE(Near(Pixel(349, 150), black));
}

TEST_F(TransformTest, OriginWithoutTransformPlacesThePointAtThePosition)
{
    const int image = Solid(10, 6, green);
    // Origin (10, 6) is the image's bottom-right corner, so the picture fills 90...100 by
    // 94...100, ending just before (100, 100).
    graphics.SetOrigin(10, 6);
    graphics.DrawImage(image, 100, 100);
    graphics.SetOrigin(-5, 0);
    graphics.SetScale(-1, 1);
    // With the origin at x = -5, image columns sit 5...15 to the right of the point; mirrored,
    // they fall 5...15 to its left, screen 185...195.
    graphics.DrawImage(image, 200, 100);  // mirrored about the point 5 pixels left of the picture
    graphics.EndFrame();
    EXPECT_EQ(Pixel(90, 94).g, 255);
    EXPECT_EQ(Pixel(99, 99).g, 255);
    EXPECT_EQ(Pixel(100, 100).g, 0);
    EXPECT_EQ(Pixel(89, 94).g, 0);
    EXPECT_EQ(Pixel(195, 100).g, 0);
    EXPECT_EQ(Pixel(194, 100).g, 255);
    EXPECT_EQ(Pixel(185, 105).g, 255);
    EXPECT_EQ(Pixel(184, 105).g, 0);
}

TEST_F(TransformTest, TheTransformIsFrameState)
{
    const int image = Solid(2, 2, white);
    graphics.PushTransform();
    // Left pushed and moved when the frame ends: the next frame must still start with an empty
    // stack and the identity.
    graphics.Translate(300, 300);
    graphics.EndFrame();
    NewFrame();
    EXPECT_THROW(graphics.PopTransform(), std::length_error) << "the stack is empty at a frame's start";
    graphics.DrawImage(image, 0, 0);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(0, 0), white));
    EXPECT_TRUE(Near(Pixel(300, 300), black));
}

TEST_F(TransformTest, BadValuesAreRefusedOrDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const double bad : {nan, inf, -inf}) {
        EXPECT_THROW(graphics.Translate(bad, 0), std::invalid_argument);
        EXPECT_THROW(graphics.Translate(0, bad), std::invalid_argument);
        EXPECT_THROW(graphics.Rotate(bad), std::invalid_argument);
        EXPECT_THROW(graphics.Scale(1, bad), std::invalid_argument);
        EXPECT_THROW(graphics.SetOrigin(bad, 0), std::invalid_argument);
    }
    // The transform is still the identity after every refused call, as ToScreen shows.
    EXPECT_TRUE(graphics.ToScreen(3, 4) == (std::array<double, 2>{3, 4})) << "refused calls change nothing";
    graphics.Scale(1e200, 1e200);
    // The first scale gives 1e200; a second one would make 1e400, past the largest double, and so
    // does translating 1e300 under that scale.
    EXPECT_THROW(graphics.Scale(1e200, 1e200), std::invalid_argument) << "the product would overflow";
    EXPECT_THROW(graphics.Translate(1e300, 0), std::invalid_argument);
    graphics.ResetTransform();

    // The limit: 64 levels, then an error naming the call; popping none is one too.
    for (int i = 0; i < TransformStack::maxDepth; ++i) graphics.PushTransform();
    try {
        graphics.PushTransform();
        ADD_FAILURE() << "pushed past the limit";
    } catch (const std::length_error& e) {
        // rfind from position 0 matches only at the start, so the message must begin with the
        // call's name.
        EXPECT_EQ(std::string(e.what()).rfind("PushTransform: ", 0), 0u) << e.what();
    }
    for (int i = 0; i < TransformStack::maxDepth; ++i) graphics.PopTransform();
    EXPECT_THROW(graphics.PopTransform(), std::length_error);

    // Squashed flat: nothing visible, and no way back.
    const int image = Solid(10, 10, white);
    graphics.Scale(0, 0);
    graphics.DrawImage(image, 10, 10);
    graphics.DrawCircle(10, 10, 5, true);
    // Under a zero scale, ToWorld is expected to give (0, 0) rather than fail.
    EXPECT_EQ(graphics.ToWorld(5, 5), (std::array<double, 2>{0, 0}));
    graphics.ResetTransform();
    // Far off the screen, in every kind of drawing: nothing, and no crash.
    graphics.Translate(1e15, -1e15);
    graphics.Scale(1e10, 1e10);
    graphics.DrawImage(image, 10, 10);
    graphics.DrawText("far", 0, 0, 0);
    graphics.DrawRectangle(0, 0, 10, 10, true);
    graphics.DrawCircle(0, 0, 10, false);
    graphics.DrawLine(0, 0, 1, 1);
    graphics.EndFrame();
    // The left edge stays at the window width only if no pixel is lit.
    EXPECT_EQ(Extent()[0], window.GetWidth()) << "nothing drawn";
}

}  // namespace
