// Renderers, textures and the Graphics module on a real OpenGL context,
// checked by reading pixels back.

#include "Graphics.h"
#include "Image.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"
#include "Support/AllocationCounter.h"
#include "Support/GLContext.h"
#include "Support/TempFolder.h"

#include <GL/gl.h>

#include <climits>
#include <functional>
#include <utility>

namespace {

using namespace Tarn;

// Opaque RGBA colours that read-back pixels are compared against; black is also what the checks
// below expect from pixels nothing was drawn on.
const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
    white{255, 255, 255, 255};

// Builds an in-memory PNG of one colour and loads it into an Image. A failed load is recorded with
// EXPECT_TRUE but the image is still returned, so the test carries on and fails at its own checks.
std::unique_ptr<Image> Solid(int width, int height, Color color)
{
    auto image = std::make_unique<Image>();
    const std::string png = GLFixture::Png(width, height, [&](int, int) { return color; });
    EXPECT_TRUE(image->LoadFromMemory(reinterpret_cast<const std::uint8_t*>(png.data()), static_cast<int>(png.size())));
    // Nearest sampling, so a texel read back at a quad's edge is not blended with its neighbours
    // or with the transparent margin.
    image->SetSmooth(false);
    return image;
}

using RendererTest = GLFixture;

TEST_F(RendererTest, QuadsBatchPerTexture)
{
    auto a = Solid(4, 4, red), b = Solid(4, 4, green);
    QuadRenderer quads;
    quads.Begin(Blending::On);
    quads.DrawImage(*a, 0, 0, {}, white);
    quads.DrawImage(*a, 10, 0, {}, white);
    quads.End();
    // Both quads use texture a, so they share one run: one draw call, and 2 quads of 4 corners
    // give 8 vertices.
    EXPECT_EQ(quads.GetStats().drawCalls, 1);
    EXPECT_EQ(quads.GetStats().vertices, 8);

    quads.Begin(Blending::On);
    quads.DrawImage(*a, 0, 10, {}, white);
    quads.DrawImage(*b, 10, 10, {}, white);
    quads.DrawImage(*a, 20, 10, {}, white);
    quads.End();
    // The stats add up across Begin/End pairs: 1 call from the first batch plus 3 here, because a,
    // b, a changes texture twice and each change starts a new run.
    EXPECT_EQ(quads.GetStats().drawCalls, 4);
    EXPECT_TRUE(Near(Pixel(21, 11), red));
    EXPECT_TRUE(Near(Pixel(11, 11), green));
    // Nothing is drawn outside a batch.
    quads.DrawImage(*b, 30, 30, {}, white);
    quads.Flush();
    // Checked after Flush, so a quad that had been queued outside the batch would already have
    // reached the framebuffer.
    EXPECT_TRUE(Near(Pixel(31, 31), black));
}

TEST_F(RendererTest, PrimitivesBatchPerKind)
{
    PrimitiveRenderer shapes;
    shapes.Begin(Blending::On);
    shapes.DrawRectangle({10, 10, 100, 50}, red, true, 1);
    shapes.DrawRectangle({200, 200, 20, 20}, green, false, 1);
    shapes.DrawRectangle({300, 200, 20, 20}, green, false, 1);
    shapes.End();
    // The filled rectangle is one run and the two outlines share another, so this batch counts 2.
    EXPECT_EQ(shapes.GetStats().drawCalls, 2);
    EXPECT_TRUE(Near(Pixel(50, 30), red));
    // The outline's edges are drawn, its inside is not.
    EXPECT_TRUE(Near(Pixel(210, 200), green));
    // (210, 210) lies inside the 20 x 20 outline that starts at (200, 200), away from every edge.
    EXPECT_TRUE(Near(Pixel(210, 210), black));

    shapes.Begin(Blending::On);
    shapes.DrawLine(0, 100, 50, 100, blue, 1);
    shapes.DrawRectangle({0, 120, 5, 5}, blue, true, 1);
    shapes.DrawLine(0, 130, 50, 130, blue, 1);
    shapes.End();
    // Line, fill, line alternates kinds three times, giving 3 more calls on top of the earlier 2.
    EXPECT_EQ(shapes.GetStats().drawCalls, 5);
}

TEST_F(RendererTest, StorageIsRoundedToPowersOfTwo)
{
    // The flag is a static shared by every Texture. It is saved here and restored at the end, and
    // the EXPECTs in between do not abort, so the restore is always reached.
    const bool supported = Texture::nonPowerOfTwo;
    Texture::nonPowerOfTwo = false;
    auto image = Solid(100, 50, white);
    EXPECT_EQ(image->GetWidth(), 100);
    // 100 rounds up to 128 and 50 to 64, while GetWidth still reports the picture's own 100.
    EXPECT_EQ(image->GetTextureWidth(), 128);
    EXPECT_EQ(image->GetTextureHeight(), 64);
    // The margin is transparent black.
    std::vector<std::uint8_t> texels(128 * 64 * 4);
    image->Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Each texel is 4 bytes at (row * 128 + column) * 4, and +3 is alpha: column 99 is the last
    // picture texel, column 100 and row 50 are margin.
    EXPECT_EQ(texels[(0 * 128 + 99) * 4 + 3], 255);
    EXPECT_EQ(texels[(0 * 128 + 100) * 4 + 3], 0);
    EXPECT_EQ(texels[(50 * 128 + 0) * 4 + 3], 0);
    // A pixel just right of the picture lands in the margin; one past the storage nowhere.
    image->SetPixel(100, 0, red);
    // x = 128 is past the last storage column (0 to 127), so this write must change nothing.
    image->SetPixel(128, 0, red);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Texel 100 of row 0 now has red 255 and green 0: the margin took the red pixel although the
    // white picture ends at 99.
    EXPECT_EQ(texels[100 * 4], 255);
    EXPECT_EQ(texels[100 * 4 + 1], 0);

    // 257 is just past 256, so it doubles to 512; a width of 1 is already 2^0 and stays 1.
    EXPECT_EQ(Solid(257, 1, white)->GetTextureWidth(), 512);
    EXPECT_EQ(Solid(1, 1, white)->GetTextureWidth(), 1);
    Image created;
    created.Create(3, 3);
    EXPECT_EQ(created.GetTextureWidth(), 4);
    // Created images start transparent black, margin included.
    std::vector<std::uint8_t> createdTexels(4 * 4 * 4, 7);
    created.Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, createdTexels.data());
    EXPECT_EQ(createdTexels, std::vector<std::uint8_t>(4 * 4 * 4, 0));

    Texture::nonPowerOfTwo = true;
    // With the flag on, the storage keeps the picture's exact width.
    EXPECT_EQ(Solid(100, 50, white)->GetTextureWidth(), 100);
    Texture::nonPowerOfTwo = supported;
}

// Texture operations on one image must leave GL_TEXTURE_BINDING_2D as the caller set it. Here
// `bound` is bound first, and creating, filtering and writing `other` in between must not replace
// it.
TEST_F(RendererTest, OperationsKeepTheCallersBinding)
{
    auto bound = Solid(2, 2, red);
    bound->Bind();
    auto other = Solid(2, 2, green);
    other->SetSmooth(true);
    other->SetPixel(0, 0, blue);
    GLint now = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &now);
    EXPECT_EQ(static_cast<GLuint>(now), bound->GetName());
}

TEST_F(RendererTest, PixelsOutsideTheStorageWriteNothing)
{
    auto image = Solid(4, 4, green);
    // Includes coordinates at the ends of the int range, where an offset such as (y * width + x) *
    // 4 would overflow, and the first positions just past each side.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {INT_MAX, 0}, {0, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, 0}, {4, 0}, {0, 4}, {-1, -1}})
        image->SetPixel(x, y, red);
    std::vector<std::uint8_t> texels(4 * 4 * 4);
    image->Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The image is green, whose red byte is 0, so any stray red write would show as 255 in some
    // texel's first byte.
    for (std::size_t i = 0; i < texels.size(); i += 4) EXPECT_EQ(texels[i], 0) << "texel " << i / 4;
    // Out-of-range writes must also not leave a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, PicturesTheDriverCannotHoldAreRefused)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // One column wider than GL_MAX_TEXTURE_SIZE allows.
    const std::string wide = GLFixture::Png(largest + 1, 1, [](int, int) { return white; });
    Image image;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(
        image.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(wide.data()), static_cast<int>(wide.size())));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "image too large\n");
    Image created;
    EXPECT_FALSE(created.Create(largest + 1, 1));
    // A 1-pixel width passes, but a height of INT_MAX is still refused.
    EXPECT_FALSE(created.Create(1, INT_MAX));
}

class GraphicsTest : public GLFixture {
protected:
    // Each test gets a Graphics drawing into the fixture's window.
    GraphicsTest() : graphics(&window) {}
    // A 1 x 1 opaque white image.
    int WhiteImage()
    {
        const int image = graphics.CreateImage(1, 1);
        // SetImagePixel paints with the current colour, so this depends on that colour being white
        // here.
        graphics.SetImagePixel(image, 0, 0);
        graphics.SetImageFiltering(image, false);
        return image;
    }
    Graphics graphics;
};

TEST_F(GraphicsTest, DrawStateIsOneShot)
{
    const int image = WhiteImage();
    // The out-of-range channels clamp: the check below expects 255, 0, 128.
    graphics.SetColor(300, -5, 128, 255);
    graphics.DrawImage(999, 0, 0);  // invalid: the state survives
    graphics.SetScale(10, 10);
    // Scale 10 turns the 1 x 1 image into a 10 x 10 square, so (9, 9) is its last pixel.
    graphics.DrawImage(image, 0, 0);
    graphics.DrawImage(image, 20, 0);
    graphics.SetColor(0, 255, 0, 255);
    graphics.SetImagePixel(image, -1, 0);  // writes nothing, still resets
    graphics.DrawImage(image, 40, 0);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(9, 9), {255, 0, 128, 255}));
    EXPECT_TRUE(Near(Pixel(20, 0), white));
    // Had the scale carried over, the second image would also cover (21, 1); black there shows it
    // drew at 1 x 1.
    EXPECT_TRUE(Near(Pixel(21, 1), black)) << "the scale applied to the second image";
    // The colour set before the failed pixel write was dropped, so the third image draws white.
    EXPECT_TRUE(Near(Pixel(40, 0), white));
}

TEST_F(GraphicsTest, TintAndAlphaBlend)
{
    const int image = WhiteImage();
    graphics.SetColor(255, 255, 255, 128);
    graphics.SetScale(4, 4);
    graphics.DrawImage(image, 0, 0);
    graphics.SetColor(0, 0, 255, 255);
    graphics.DrawRectangle(10, 0, 4, 4, true);
    graphics.SetColor(255, 0, 0, 64);
    graphics.DrawRectangle(10, 0, 4, 4, true);
    graphics.EndFrame();
    // White at alpha 128 over black blends to about 128 in each channel, within a tolerance of 2.
    EXPECT_TRUE(Near(Pixel(1, 1), {128, 128, 128, 255}, 2));
    // Red at alpha 64 over blue: red is 255 * 64 / 255 = 64 and blue is 255 * (1 - 64 / 255) =
    // 191.
    EXPECT_TRUE(Near(Pixel(11, 1), {64, 0, 191, 255}, 2));
}

TEST_F(GraphicsTest, CallOrderIsStackingOrder)
{
    const int image = WhiteImage();
    graphics.SetScale(20, 20);
    graphics.DrawImage(image, 0, 0);
    graphics.SetColor(255, 0, 0, 255);
    graphics.DrawRectangle(5, 5, 10, 10, true);
    graphics.SetColor(0, 255, 0, 255);
    graphics.SetScale(4, 4);
    graphics.DrawImage(image, 8, 8);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(2, 2), white));
    EXPECT_TRUE(Near(Pixel(6, 6), red));
    EXPECT_TRUE(Near(Pixel(9, 9), green));
    // Image, rectangle, image alternates renderers, so the three draws cannot merge without
    // changing which one lies on top.
    EXPECT_EQ(graphics.GetDrawCalls(), 3);
}

TEST_F(GraphicsTest, SteadyStateDrawsAllocateNothing)
{
    if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    const int image = WhiteImage();
    const std::string text = "Forty characters of text, Latin-1: \xe9\xe8\xe0!!";
    // Each \x escape is one byte, so the string is exactly 40 bytes.
    ASSERT_EQ(text.size(), 40u);
    // Ten x, y pairs in one flat list.
    const std::vector<double> star = {50, 0, 61, 35, 98, 35, 68, 57, 79, 91, 50, 70, 21, 91, 32, 57, 2, 35, 39, 35};
    const std::string paragraph = "A paragraph of several words that wraps over a few lines.\nAnd a second one.";
    // (120, 0) appears twice in a row, so the stroke has to handle a repeated point.
    const std::vector<double> zigzag = {0, 0, 30, 20, 60, 0, 90, 20, 120, 0, 120, 0, 150, 40};
    const int canvas = graphics.CreateImage(64, 32);
    // UTF-8 past Latin-1 (glyphs baked in the first frame), in a kerned font
    // and in a bitmap font too.
    const std::string utf8 = "\xe2\x82\xac 5, \xce\xa9 \xd0\x96 AVATAR To \xe6\x97\xa5 \xc3\xa9";
    const int kerned = graphics.LoadDefaultFont(24);
    graphics.SetFontKerning(kerned, true);
    TempFolder folder;
    const std::string strip =
        folder
            .Write("strip.png", Png(7, 3,
                                    [](int x, int) {
                                        // Even columns get one colour and odd columns the other.
                                        return x % 2 == 0 ? Color{255, 0, 255, 255} : Color{255, 255, 255, 255};
                                    }))
            .string();
    // Three characters for the 7-column strip; a handle above 0 means the font was created.
    const int bitmap = graphics.LoadImageFont(strip, "\xe2\x82\xac"
                                                     "ab");
    ASSERT_GT(bitmap, 0);
    int measured = 0;
    // Captures by reference and runs twice: once to grow every buffer, then once under the
    // counter.
    const auto frame = [&] {
        for (int i = 0; i < 500; ++i) {
            graphics.SetColor(i % 256, 100, 200, 255);
            graphics.SetRotation(0.1f * i);
            graphics.SetScale(2, 2);
            graphics.SetClipping(0, 0, 1, 1);
            graphics.DrawImage(image, i % 700, i % 500);
            graphics.DrawParallax(image, 0, 0, 16, 16, i, i);
        }
        // Text: 500 strings of 40 characters in the built-in font, and measured.
        for (int i = 0; i < 500; ++i) graphics.DrawText(text, i % 700, i % 500, 0);
        // The measuring calls feed `measured`, which is checked to be positive at the end.
        measured = graphics.GetTextWidth(text, 0) + graphics.GetTextHeight(text, 0);
        for (const int font : {0, kerned, bitmap}) {
            for (int i = 0; i < 50; ++i) graphics.DrawText(utf8, i % 700, i % 500, font);
            graphics.DrawTextBox(utf8, 10, 10, 100, "left", font);
            measured += graphics.GetTextWidth(utf8, font) + graphics.GetTextBoxHeight(utf8, 100, font);
        }
        for (int i = 0; i < 100; ++i) {
            graphics.DrawRectangle(i, i, 10, 10, i % 2 == 0);
            graphics.DrawLine(0, i, 100, i);
            graphics.DrawImage(image, i, 0);
        }
        // Shapes of every kind, and wrapped text boxes, measured too.
        for (int i = 0; i < 100; ++i) {
            graphics.SetLineWidth(1 + i % 3);
            graphics.DrawCircle(i % 700, i % 500, 1 + i % 300, i % 2 == 0);
            graphics.DrawPolygon(i % 2 == 0, star);
            graphics.DrawTextBox(paragraph, 10, i * 5, 150 + i, i % 2 == 0 ? "center" : "right", 0);
            measured += graphics.GetTextBoxHeight(paragraph, 150 + i, 0);
        }
        // The same under transforms, into an image, scissored, in every blend mode; the
        // newer shapes, origins and pixel reads.
        static const char* const modes[] = {"add", "subtract", "multiply", "replace", "premultiplied", "alpha"};
        // Draws go into the 64 x 32 canvas until i reaches 50 below.
        graphics.SetTarget(canvas);
        for (int i = 0; i < 100; ++i) {
            graphics.PushTransform();
            graphics.Translate(i, i * 0.5);
            graphics.Rotate(i * 0.1);
            graphics.Scale(1 + i % 3, 2);
            graphics.SetOrigin(0.5, 0.5);
            graphics.SetRotation(0.2f * i);
            graphics.DrawImage(image, 10, 10);
            graphics.DrawText(text, 0, 0, 0);
            graphics.DrawText(utf8, 0, 0, i % 2 == 0 ? kerned : bitmap);
            graphics.SetLineWidth(1 + i % 4);
            graphics.DrawEllipse(50, 50, 1 + i, 2 + i % 7, i % 2 == 0);
            graphics.DrawArc(50, 50, 1 + i, 0.1 * i, 4 - 0.1 * i, i % 3 == 0);
            graphics.SetLineWidth(1 + i % 5);
            graphics.DrawLines(zigzag);
            graphics.DrawRectangle(i, i, 10, 10, i % 2 == 0);
            graphics.PopTransform();
            if (i % 10 == 0) {
                graphics.SetScissor(i, i, 200, 100);
                // (i / 10) % 6 cycles through the six modes as i goes 0, 10, ..., 90.
                graphics.SetBlendMode(modes[(i / 10) % 6]);
                // Reads the alpha of a canvas pixel while the canvas is still the target, and
                // after it is reset.
                measured += graphics.GetImagePixel(canvas, i % 64, i % 32)[3];
                measured += static_cast<int>(graphics.ToWorld(i, i)[0]);
            }
            // The second half of the loop draws to the screen again.
            if (i == 50) graphics.ResetTarget();
        }
        graphics.ClearScissor();
        graphics.EndFrame();
    };
    frame();  // the vertex lists grow to their size once
    NewFrame();
    // Constructed only after the warm-up frame and NewFrame, so it counts the second frame alone.
    AllocationCounter counter;
    frame();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(measured, 0);
}

// The first busy frame grows the vertex lists a few times, not once per
// call: 4,000 lines of text and a 40 KB text box in one frame cost a handful
// of allocations, so their time stays linear in what they draw.
TEST_F(GraphicsTest, ABusyFrameOfTextGrowsItsBatchGeometrically)
{
    if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    const std::string line = "Forty characters of text in one line....";
    std::string box;
    while (box.size() < 40000) box += "word wrapped into a box of many lines ";
    // Each entry pairs a label for the failure message with one frame's drawing.
    const struct {
        const char* name;
        std::function<void(Graphics&)> draw;
    } frames[] = {
        {"DrawText",
         [&](Graphics& g) {
             for (int i = 0; i < 4000; ++i) g.DrawText(line, 0, i % 600, 0);
         }},
        {"DrawTextBox", [&](Graphics& g) { g.DrawTextBox(box, 0, 0, 300, "center", 0); }},
    };
    for (const auto& frame : frames) {
        // Lists that start empty; whatever the first use of the font allocates is done.
        Graphics fresh(&window);
        // Draws once with the font and ends the frame, so allocations from its first use happen
        // before the counter starts.
        fresh.DrawText("x", 0, 0, 0);
        fresh.DrawTextBox("x", 0, 0, 100, "left", 0);
        fresh.EndFrame();
        NewFrame();
        AllocationCounter counter;
        frame.draw(fresh);
        fresh.EndFrame();
        // 4,000 lines of 40 characters, or 40,000 characters of box text, must grow the lists in
        // fewer than 64 steps, which only doubling-style growth can do.
        EXPECT_LT(counter.Count(), 64) << frame.name;
        NewFrame();
    }
}

TEST_F(GraphicsTest, HandlesAreNeverReused)
{
    EXPECT_EQ(graphics.CreateImage(2, 2), 1);
    // Handle 1 is deleted and must not come back.
    graphics.DeleteImage(1);
    // Invalid sizes return 0 and use up no handle, so the next valid image gets 2.
    EXPECT_EQ(graphics.CreateImage(0, 10), 0);
    EXPECT_EQ(graphics.CreateImage(-1, -1), 0);
    EXPECT_EQ(graphics.CreateImage(3, 5), 2);
    EXPECT_EQ(graphics.GetImageWidth(2), 3);
    EXPECT_EQ(graphics.GetImageHeight(2), 5);
    // A deleted handle reports a width of 0.
    EXPECT_EQ(graphics.GetImageWidth(1), 0);
    EXPECT_EQ(graphics.LoadImage("/no/such/file.png"), 0);
    // A failed load also uses up no handle, so 3 follows 2.
    EXPECT_EQ(graphics.CreateImage(1, 1), 3);
}

TEST_F(GraphicsTest, DeletedImagesNeverDrawWithARecycledName)
{
    const int first = WhiteImage();
    graphics.SetColor(255, 0, 0, 255);
    graphics.SetImagePixel(first, 0, 0);
    graphics.SetScale(4, 4);
    // The draw waits in the queue and only runs at EndFrame, after the image has been deleted.
    graphics.DrawImage(first, 0, 0);  // queued
    graphics.DeleteImage(first);
    const int second = WhiteImage();  // may receive the same texture name
    graphics.SetColor(0, 255, 0, 255);
    graphics.SetImagePixel(second, 0, 0);
    graphics.SetScale(4, 4);
    graphics.DrawImage(second, 10, 0);
    graphics.EndFrame();
    // Red here shows the queued draw kept the first image's red texel, not the second image's
    // green one.
    EXPECT_TRUE(Near(Pixel(1, 1), red));
    EXPECT_TRUE(Near(Pixel(11, 1), green));
}

TEST_F(GraphicsTest, TransitionKeepsTexelsAboveTheThreshold)
{
    graphics.SetColor(0, 0, 255, 255);
    graphics.DrawRectangle(0, 0, 800, 600, true);
    const int image = graphics.CreateImage(2, 1);
    graphics.SetColor(255, 0, 0, 255);
    graphics.SetImagePixel(image, 0, 0);
    graphics.SetColor(255, 0, 0, 0);
    graphics.SetImagePixel(image, 1, 0);
    graphics.SetImageFiltering(image, false);
    // The left texel is opaque and the right one has alpha 0. Stretched over the 800-wide screen
    // at threshold 0.5, the left half draws red and the right half keeps the blue fill.
    graphics.DrawTransition(image, 0.5f);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(100, 300), red));
    EXPECT_TRUE(Near(Pixel(700, 300), blue));
}

TEST_F(GraphicsTest, ParallaxRepeatsAndShifts)
{
    // A 4 x 1 picture: red, green, green, green.
    const int image = graphics.CreateImage(4, 1);
    graphics.SetColor(255, 0, 0, 255);
    graphics.SetImagePixel(image, 0, 0);
    for (int x = 1; x < 4; ++x) {
        graphics.SetColor(0, 255, 0, 255);
        graphics.SetImagePixel(image, x, 0);
    }
    graphics.SetImageFiltering(image, false);
    // An offset of 1 moves each 4-pixel repeat one pixel right.
    graphics.DrawParallax(image, 0, 0, 16, 2, 1, 0);
    // An offset of 4, one full image width, wraps back to the unshifted pattern.
    graphics.DrawParallax(image, 0, 10, 16, 2, 4, 0);
    graphics.EndFrame();
    // Shifted right by one: red at 1, 5, 9, 13.
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(Near(Pixel(x, 0), x % 4 == 1 ? red : green)) << x;
    // A whole picture of offset draws as no offset.
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(Near(Pixel(x, 10), x % 4 == 0 ? red : green)) << x;
}

}  // namespace
