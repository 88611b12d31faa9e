// The frame state beside the transform (screen scissor, drawing into images,
// blend modes), pixel reads and the default filtering, through the Graphics
// module on a real OpenGL context, checked by reading pixels back.

#include "GLExtensions.h"
#include "Graphics.h"
#include "Support/GLContext.h"
#include "Texture.h"

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tarn;

// Every colour is opaque. The window reads as black wherever nothing was drawn.
const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
    white{255, 255, 255, 255};

// The fixture supplies the window, Pixel, Near, NewFrame and Png as used below. Graphics draws
// into that window.
class FrameStateTest : public GLFixture {
protected:
    FrameStateTest() : graphics(&window) {}
    // Glyph extensions are shared by all tests, so the table is reloaded from the window's real
    // answers after a test has loaded it with made-up ones.
    ~FrameStateTest() override
    {
        // As the driver really is, for the next test.
        GLExtensions::LoadForCurrentContext([this](const char* name) { return window.HasExtension(name); });
    }

    // The colour set here stays in force for any later draw that does not set its own.
    void Fill(int x, int y, int width, int height, Color c)
    {
        graphics.SetColor(c.r, c.g, c.b, c.a);
        graphics.DrawRectangle(x, y, width, height, true);
    }
    // A width x height image of one colour, sharp.
    int Solid(int width, int height, Color c)
    {
        // Each pixel is written on its own. Filtering is then turned off, so a scaled draw shows
        // flat colour with no mixing at the edges.
        const int image = graphics.CreateImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                graphics.SetColor(c.r, c.g, c.b, c.a);
                graphics.SetImagePixel(image, x, y);
            }
        graphics.SetImageFiltering(image, false);
        return image;
    }
    // GetImagePixel gives four ints, each narrowed here to a byte channel.
    Color ImagePixel(int image, int x, int y)
    {
        const std::array<int, 4> p = graphics.GetImagePixel(image, x, y);
        return {std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2]), std::uint8_t(p[3])};
    }

    Graphics graphics;
};

::testing::AssertionResult SameRgba(const Color& actual, const Color& expected, int tolerance = 0)
{
    // Alpha is checked against the same tolerance first, so a wrong alpha gets its own message
    // before Near compares the pixel.
    if (std::abs(actual.a - expected.a) > tolerance)
        return ::testing::AssertionFailure() << "alpha " << int(actual.a) << " instead of " << int(expected.a);
    return Near(actual, expected, tolerance);
}

TEST_F(FrameStateTest, ScissorClipsInWindowPixelsUntilCleared)
{
    // Window pixels with the origin at the top left: the scissor covers x 10..39 and y 20..59,
    // which the corner checks at (10, 20) and (39, 59) confirm.
    graphics.SetScissor(10, 20, 30, 40);
    graphics.Translate(100, 100);  // moves what is drawn, not the scissor
    // With the translation this fill lands at (0, 0) and covers the whole 800 x 600 window, so
    // only the scissor limits the red.
    Fill(-100, -100, 800, 600, red);
    graphics.ClearScissor();
    Fill(-100, 400, 800, 100, green);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(10, 20), red));
    EXPECT_TRUE(Near(Pixel(39, 59), red));
    // These points lie one pixel past each edge of the scissor, plus one far from it.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9, 30}, {40, 30}, {20, 19}, {20, 60}, {300, 300}})
        EXPECT_TRUE(Near(Pixel(x, y), black)) << x << ", " << y;
    EXPECT_TRUE(Near(Pixel(5, 550), green)) << "cleared: everywhere again";

    // Frame state: gone at the next frame; an empty scissor shows nothing.
    NewFrame();
    // This scissor ends with the frame, so the blue fill below reaches the middle of the window.
    graphics.SetScissor(0, 0, 10, 10);
    graphics.EndFrame();
    Fill(0, 0, 800, 600, blue);
    // A zero-sized scissor lets the red through nowhere, not even at its own corner.
    graphics.SetScissor(50, 50, 0, 0);
    Fill(0, 0, 800, 600, red);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(400, 300), blue));
    EXPECT_TRUE(Near(Pixel(50, 50), blue));

    EXPECT_THROW(graphics.SetScissor(0, 0, -1, 10), std::invalid_argument);
    EXPECT_THROW(graphics.SetScissor(0, 0, 10, -1), std::invalid_argument);
    // x plus width overflows an int here; the test only asks that this is accepted and draws
    // without crashing.
    graphics.SetScissor(INT_MIN, INT_MAX, INT_MAX, INT_MAX);  // huge: defined, and nothing crashes
    Fill(0, 0, 10, 10, red);
    graphics.EndFrame();
}

TEST_F(FrameStateTest, DrawingIntoAnImageKeepsItsTopLeftAndItsPixels)
{
    const int canvas = graphics.CreateImage(64, 32);
    graphics.SetTarget(canvas);
    // Inside the target the origin is its top left: red covers the top-left quarter and green the
    // bottom-right quarter.
    Fill(0, 0, 32, 16, red);
    Fill(32, 16, 32, 16, green);
    graphics.ResetTarget();
    graphics.DrawImage(canvas, 100, 100);
    graphics.EndFrame();
    // Drawn at (100, 100), red spans x 100..131 and y 100..115, and green spans x 132..163 and y
    // 116..131, so (164, 131) is just past the image.
    EXPECT_TRUE(Near(Pixel(100, 100), red));
    EXPECT_TRUE(Near(Pixel(131, 115), red));
    EXPECT_TRUE(Near(Pixel(163, 131), green));
    EXPECT_TRUE(Near(Pixel(140, 105), black)) << "the rest stays transparent";
    EXPECT_TRUE(Near(Pixel(164, 131), black));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 0, 0), red));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 40, 20), green));
    // The top-right quarter was never drawn, so it reads back with zero alpha.
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 40, 5), {0, 0, 0, 0}));

    // Next frame: the pixels are still there, and more can be drawn over them.
    NewFrame();
    graphics.SetTarget(canvas);
    Fill(0, 28, 4, 4, blue);
    // The frame's end also ends the target, so the DrawImage below goes to the window.
    graphics.EndFrame();  // the frame's end sends drawing back to the window
    graphics.DrawImage(canvas, 0, 0);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(0, 0), red));
    EXPECT_TRUE(Near(Pixel(40, 20), green));
    // The blue square at canvas rows 28..31 appears at the same place, because the canvas is drawn
    // at the window's origin.
    EXPECT_TRUE(Near(Pixel(1, 30), blue));
}

TEST_F(FrameStateTest, TargetsTakeTransformsScissorsAndEveryKindOfDrawing)
{
    const int canvas = graphics.CreateImage(100, 100);
    const int sprite = Solid(10, 10, green);
    graphics.SetTarget(canvas);
    // The scissor is in the target's own pixels and keeps columns 0..49, hence red at 49 and
    // nothing at 50.
    graphics.SetScissor(0, 0, 50, 100);  // the left half, rows counted from the top
    Fill(0, 0, 100, 10, red);
    graphics.ClearScissor();
    graphics.Translate(50, 50);
    graphics.Scale(2, 2);
    // After the translation of 50 and the 2x scale, the 10-pixel sprite covers 50..69, so 69 is
    // green and 70 is empty.
    graphics.DrawImage(sprite, 0, 0);  // 50...70
    // At 2x from an origin of 50, (-20, -20) lands at canvas (10, 10). That is why the lit count
    // below searches rows 10..49 and columns 0..49.
    graphics.DrawText("x", -20, -20, 0);
    graphics.ResetTarget();
    graphics.EndFrame();
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 49, 5), red));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 50, 5), {0, 0, 0, 0}));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 50, 50), green));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 69, 69), green));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 70, 70), {0, 0, 0, 0}));
    // Text drew something inside the canvas.
    int lit = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 0; x < 50; ++x) lit += ImagePixel(canvas, x, y).a > 0;
    EXPECT_GT(lit, 20);
}

TEST_F(FrameStateTest, TargetsWorkOnPowerOfTwoStorage)
{
    // The flag is forced off only while the canvas is created, so it is stored with a 128 x 64
    // margin. It is then reset from the driver, so later images are unaffected.
    Texture::nonPowerOfTwo = false;
    const int canvas = graphics.CreateImage(100, 50);  // stored as 128 x 64
    Texture::nonPowerOfTwo = window.HasExtension("GL_ARB_texture_non_power_of_two");
    graphics.SetTarget(canvas);
    Fill(0, 0, 100, 50, red);
    // The picture's last pixel, drawn at (10, 10), must appear at (109, 59), with black just past
    // it. The storage margin is neither drawn nor shifts the picture.
    Fill(99, 49, 1, 1, blue);
    graphics.ResetTarget();
    graphics.DrawImage(canvas, 10, 10);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(10, 10), red));
    EXPECT_TRUE(Near(Pixel(109, 59), blue)) << "the picture's bottom-right pixel";
    EXPECT_TRUE(Near(Pixel(110, 59), black));
    EXPECT_TRUE(Near(Pixel(109, 60), black));
}

TEST_F(FrameStateTest, ATargetIsNeverDrawnIntoItself)
{
    const int canvas = graphics.CreateImage(16, 16);
    graphics.SetTarget(canvas);
    // Every call that draws an image refuses the image that is the current target.
    EXPECT_THROW(graphics.DrawImage(canvas, 0, 0), std::invalid_argument);
    EXPECT_THROW(graphics.DrawQuad(canvas, 0, 0, 1, 0, 1, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(graphics.DrawParallax(canvas, 0, 0, 4, 4, 0, 0), std::invalid_argument);
    EXPECT_THROW(graphics.DrawTransition(canvas, 0.5f), std::invalid_argument);
    // The call is repeated here to check the exact message.
    try {
        graphics.DrawImage(canvas, 0, 0);
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "DrawImage: an image cannot be drawn into itself");
    }
    // Another image as the target, and this one may be drawn.
    const int other = graphics.CreateImage(16, 16);
    graphics.SetTarget(other);
    // Once another image is the target, the first one is an ordinary source again.
    graphics.DrawImage(canvas, 0, 0);
    graphics.EndFrame();
}

TEST_F(FrameStateTest, DeletingTheTargetSendsDrawingBackToTheWindow)
{
    const int canvas = graphics.CreateImage(16, 16);
    graphics.SetTarget(canvas);
    Fill(0, 0, 16, 16, red);
    // Deleting the image that is the target sends the green fill below to the window.
    graphics.DeleteImage(canvas);
    Fill(0, 0, 16, 16, green);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(5, 5), green));
    EXPECT_THROW(graphics.SetTarget(canvas), std::invalid_argument);
    // A handle of 0 is refused as a target too.
    EXPECT_THROW(graphics.SetTarget(0), std::invalid_argument);
    EXPECT_THROW(graphics.GetImagePixel(canvas, 0, 0), std::invalid_argument);
}

TEST_F(FrameStateTest, TheTargetSurvivesSwapsAndWindowChanges)
{
    const int canvas = graphics.CreateImage(32, 32);
    graphics.SetTarget(canvas);
    // A swap, a resize and a rename each come between fills, and every fill must still land in the
    // canvas at its own corner.
    graphics.SwapBuffers();
    Fill(0, 0, 8, 8, red);
    graphics.Resize(640, 480);
    Fill(8, 8, 8, 8, green);
    graphics.Rename("a new window, a new context");
    Fill(16, 16, 8, 8, blue);
    graphics.EndFrame();
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 1, 1), red));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 9, 9), green));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 17, 17), blue));
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 25, 25), {0, 0, 0, 0}));
    // And the window is drawn on as the window again.
    NewFrame();
    // The window is now 640 x 480, so (600, 400) lies inside it.
    Fill(600, 400, 10, 10, white);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(605, 405), white));
}

TEST_F(FrameStateTest, EachBlendModeCombinesAsDocumented)
{
    // Alpha 128 is about 0.5. Alpha gives 200 * 0.5 + 100 * 0.5 = 150 for red. Add gives 150 + 100
    // * 0.5 = 200 for green. Subtract gives 200 - 50 * 0.5 = 175 for blue. Multiply gives 100 *
    // 200 / 255 = 78 for red.
    const Color background{100, 150, 200, 255}, drawn{200, 100, 50, 128};
    const struct {
        const char* mode;
        Color expected;
    } cases[] = {
        {"alpha", {150, 125, 125, 255}},          // drawn * a + background * (1 - a)
        {"add", {200, 200, 225, 255}},            // background + drawn * a
        {"subtract", {0, 100, 175, 255}},         // background - drawn * a
        {"multiply", {78, 59, 39, 255}},          // background * drawn
        {"replace", {200, 100, 50, 255}},         // drawn
        {"premultiplied", {250, 175, 150, 255}},  // drawn + background * (1 - a)
    };
    // The white sprite is tinted by the colour set before each draw. At scale 2.5 it is 10 x 10 at
    // x 20..29, so (22, 5) lies inside it.
    const int sprite = Solid(4, 4, white);
    for (const auto& c : cases) {
        NewFrame();
        // Columns 30..39 are never drawn over, so (35, 5) keeps the background whatever the mode.
        Fill(0, 0, 40, 10, background);
        graphics.SetBlendMode(c.mode);
        Fill(0, 0, 10, 10, drawn);
        graphics.SetColor(drawn.r, drawn.g, drawn.b, drawn.a);
        graphics.SetScale(2.5f, 2.5f);
        graphics.DrawImage(sprite, 20, 0);  // images blend alike
        graphics.EndFrame();
        // A tolerance of 2 covers rounding of alpha 128 / 255.
        EXPECT_TRUE(Near(Pixel(5, 5), c.expected, 2)) << c.mode << " shape";
        EXPECT_TRUE(Near(Pixel(22, 5), c.expected, 2)) << c.mode << " image";
        EXPECT_TRUE(Near(Pixel(35, 5), background)) << c.mode;
    }
}

TEST_F(FrameStateTest, BlendModesKeepAnImagesAlpha)
{
    const Color drawn{200, 100, 50, 128};
    const struct {
        const char* mode;
        Color expected;
    } cases[] = {
        {"alpha", {100, 50, 25, 128}},     // over transparent black: the drawn alpha stays
        {"replace", {200, 100, 50, 128}},  // exactly what was drawn
        {"add", {100, 50, 25, 0}},         // adds colour, keeps the alpha that was there
    };
    for (const auto& c : cases) {
        // A new canvas for each mode, so each one starts transparent.
        const int canvas = graphics.CreateImage(4, 4);
        graphics.SetTarget(canvas);
        graphics.SetBlendMode(c.mode);
        Fill(0, 0, 4, 4, drawn);
        // The frame's end also resets the blend mode and the target before the next case.
        graphics.EndFrame();
        EXPECT_TRUE(SameRgba(ImagePixel(canvas, 1, 1), c.expected, 1)) << c.mode;
    }
}

TEST_F(FrameStateTest, BlendModeIsFrameStateAndNamedExactly)
{
    // Names must match exactly, in case and spacing; any other name throws.
    for (const char* wrong : {"", "Alpha", "additive", "screen", "alpha "})
        EXPECT_THROW(graphics.SetBlendMode(wrong), std::invalid_argument) << wrong;
    graphics.SetBlendMode("subtract");
    graphics.EndFrame();
    Fill(0, 0, 10, 10, {100, 100, 100, 255});
    Fill(0, 0, 10, 10, {200, 0, 0, 128});
    graphics.EndFrame();
    // Back in alpha mode: red is 200 * 0.5 + 100 * 0.5 = 150, and green and blue are 100 * 0.5 =
    // 50.
    EXPECT_TRUE(Near(Pixel(5, 5), {150, 50, 50, 255}, 2)) << "alpha blending again after the frame's end";
}

TEST_F(FrameStateTest, ADriverWithoutTheExtensionsSaysSo)
{
    // Every extension query answers no, so the code must get by without them.
    GLExtensions::Load(1, 1, [](const char*) { return false; });
    const int canvas = graphics.CreateImage(4, 4);
    try {
        graphics.SetTarget(canvas);
        ADD_FAILURE() << "no framebuffer objects";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "SetTarget: the graphics driver cannot draw into images");
    }
    // Subtract is refused without the extensions, while add still works below: 100 + 50 = 150.
    EXPECT_THROW(graphics.SetBlendMode("subtract"), std::runtime_error);
    // Everything else still works.
    Fill(0, 0, 10, 10, {100, 100, 100, 255});
    graphics.SetBlendMode("add");
    Fill(0, 0, 10, 10, {50, 0, 0, 255});
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(5, 5), {150, 100, 100, 255}));
    // The extensions found with the EXT names alone.
    GLExtensions::Load(1, 1, [this](const char* name) { return window.HasExtension(name); });
    graphics.SetTarget(canvas);
    Fill(0, 0, 4, 4, red);
    graphics.EndFrame();
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 2, 2), red));
}

TEST_F(FrameStateTest, PixelReadsOfCreatedAndChangedImages)
{
    const int image = graphics.CreateImage(5, 3);
    EXPECT_TRUE(SameRgba(ImagePixel(image, 4, 2), {0, 0, 0, 0})) << "created transparent";
    graphics.SetColor(10, 20, 30, 40);
    graphics.SetImagePixel(image, 4, 2);
    // A read followed by a write must not return stale pixels.
    EXPECT_TRUE(SameRgba(ImagePixel(image, 4, 2), {10, 20, 30, 40})) << "a write after a read is seen";
    EXPECT_TRUE(SameRgba(ImagePixel(image, 0, 0), {0, 0, 0, 0}));
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {INT_MAX, 0}, {0, INT_MIN}};
    for (const auto& p : outside) EXPECT_THROW(graphics.GetImagePixel(image, p.x, p.y), std::out_of_range);
    try {
        graphics.GetImagePixel(image, 5, 0);
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "GetImagePixel: (5, 0) lies outside the 5 x 3 image");
    }
    // 99 was never created, so it is a bad handle, not a bad place.
    EXPECT_THROW(graphics.GetImagePixel(99, 0, 0), std::invalid_argument);

    // A loaded picture reads back exactly, margin or not.
    const std::string png = Png(3, 2, [](int x, int y) {
        // An alpha of 99 checks that a loaded picture's alpha and colours come back unchanged.
        return Color{std::uint8_t(x * 100), std::uint8_t(y * 200), 7, 99};
    });
    for (const bool powerOfTwo : {true, false}) {
        // The first pass forces power-of-two storage with a margin; the second uses exact sizes
        // where the driver allows them.
        Texture::nonPowerOfTwo = !powerOfTwo && window.HasExtension("GL_ARB_texture_non_power_of_two");
        Image picture;
        ASSERT_TRUE(picture.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(png.data()), int(png.size())));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(SameRgba(picture.GetPixel(x, y), {std::uint8_t(x * 100), std::uint8_t(y * 200), 7, 99}))
                    << x << ", " << y << (powerOfTwo ? " in a margin" : "");
    }
    // The flag is restored from the driver for later tests.
    Texture::nonPowerOfTwo = window.HasExtension("GL_ARB_texture_non_power_of_two");
}

TEST_F(FrameStateTest, ReadingTheTargetSeesWhatWasDrawnSoFar)
{
    const int canvas = graphics.CreateImage(8, 8);
    graphics.SetTarget(canvas);
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 0, 0), {0, 0, 0, 0}));
    Fill(0, 0, 8, 8, red);
    // Reading the target draws the pending fill first, so the read sees it.
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 0, 0), red)) << "the pending rectangle was drawn first";
    Fill(0, 0, 8, 8, green);
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 0, 0), green));
    // A clear replaces pixels rather than blending them, so alpha 128 is stored as is.
    graphics.Clear(0, 0, 255, 128);
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 7, 7), {0, 0, 255, 128}));
    graphics.SetScissor(0, 0, 2, 2);
    // Under a 2 x 2 scissor the clear reaches only pixels 0..1, and (2, 2) keeps the earlier blue.
    graphics.Clear(255, 255, 255, 255);
    graphics.EndFrame();
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 1, 1), white)) << "a clear stays inside the scissor";
    EXPECT_TRUE(SameRgba(ImagePixel(canvas, 2, 2), {0, 0, 255, 128}));
}

TEST_F(FrameStateTest, DefaultFilteringAppliesToLaterImagesAndFonts)
{
    // Each call makes a two-pixel image, red then blue, under the default filtering in force at
    // that moment.
    const auto twoColours = [&] {
        const int image = graphics.CreateImage(2, 1);
        graphics.SetColor(255, 0, 0, 255);
        graphics.SetImagePixel(image, 0, 0);
        graphics.SetColor(0, 0, 255, 255);
        graphics.SetImagePixel(image, 1, 0);
        return image;
    };
    const int smooth = twoColours();
    // Only images and fonts created from here on are sharp; `smooth` was made under the starting
    // default.
    graphics.SetDefaultFiltering(false);
    const int sharp = twoColours();
    const int sharpFont = graphics.LoadDefaultFont(16);
    graphics.SetDefaultFiltering(true);
    const int smoothFont = graphics.LoadDefaultFont(16);
    graphics.SetScale(8, 8);
    graphics.DrawImage(smooth, 0, 0);
    graphics.SetScale(8, 8);
    graphics.DrawImage(sharp, 0, 20);
    graphics.EndFrame();
    // At 8x, source pixel 0 covers x 0..7 and pixel 1 covers 8..15, so a sharp image changes
    // colour exactly between 7 and 8.
    EXPECT_TRUE(Near(Pixel(7, 23), red));
    EXPECT_TRUE(Near(Pixel(8, 23), blue));
    EXPECT_FALSE(Near(Pixel(7, 3), red, 10)) << "linear filtering mixes the two";

    // Text magnified three times by the transform: a sharp font's pixels come in 3 x 3 blocks.
    const auto blocky = [&](int font) {
        NewFrame();
        graphics.Scale(3, 3);
        graphics.DrawText("Sharp", 0, 0, font);
        graphics.EndFrame();
        int uneven = 0, lit = 0;
        for (int by = 0; by < 20; ++by)
            for (int bx = 0; bx < 50; ++bx) {
                const Color corner = Pixel(bx * 3, by * 3);
                lit += corner.r > 0;
                for (int i = 1; i < 9; ++i) uneven += !Near(Pixel(bx * 3 + i % 3, by * 3 + i / 3), corner);
            }
        EXPECT_GT(lit, 20);
        return uneven;
    };
    // A sharp font gives no uneven block; a smooth one mixes neighbours and gives some.
    EXPECT_EQ(blocky(sharpFont), 0);
    EXPECT_GT(blocky(smoothFont), 0);
}

}  // namespace
