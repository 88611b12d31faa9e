// The drawing shortcuts (small images drawn from shared textures, nearest-
// texel sampling at one texel per pixel): the same pixels as without them,
// fewer draws, and changes that never reach earlier draws.

#include "Graphics.h"
#include "Support/GLContext.h"
#include "Support/TempFolder.h"

#include <list>
#include <vector>

namespace {

using namespace Tarn;

const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

class DrawShortcutsTest : public GLFixture {
protected:
    DrawShortcutsTest() : graphics(&window) {}

    // A width x height opaque image of distinct colours, written texel by texel.
    int OpaqueImage(Graphics& g, int width, int height)
    {
        const int image = g.CreateImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                g.SetColor(x * 50, y * 30, 200, 255);
                g.SetImagePixel(image, x, y);
            }
        return image;
    }

    // A width x height image of distinct colours and alphas, written texel by texel.
    int PatternImage(Graphics& g, int width, int height, int seed)
    {
        const int image = g.CreateImage(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                g.SetColor(x * 41 + seed * 9, y * 37 + seed * 3, 255 - seed * 20, 90 + (x * 13 + y * 7) % 166);
                g.SetImagePixel(image, x, y);
            }
        return image;
    }

    // A busy frame: images of many sizes, smooth and sharp, loaded and
    // created, at 1:1, magnified by whole and fractional factors, mirrored,
    // turned, shrunk, clipped inside and across their edges, on free quads,
    // changed texel by texel between draws, one of them repeated as a
    // parallax layer, with text and a transition among them. Returns the
    // pixels and the draw calls it took.
    std::pair<std::vector<std::uint8_t>, long long> DrawScene(Graphics& g, bool shortcuts)
    {
        g.UseShortcuts(shortcuts);
        std::vector<int> images;
        for (int i = 0; i < 12; ++i) {
            images.push_back(PatternImage(g, 1 + i * 3, 1 + (i * 5) % 11, i));
            g.SetImageFiltering(images.back(), i % 4 != 1);
        }
        images.push_back(g.LoadImage(loaded.string()));
        images.push_back(PatternImage(g, 300, 4, 12));  // too large to share
        // Opaque pictures, loaded and painted, which opaque colours draw without blending.
        images.push_back(g.LoadImage(opaque.string()));
        images.push_back(OpaqueImage(g, 5, 7));
        images.push_back(OpaqueImage(g, 300, 3));
        NewFrame();
        const long long before = g.GetDrawCalls();
        for (int i = 0; i < 600; ++i) {
            const int image = images[static_cast<std::size_t>(i * 5) % images.size()];
            g.SetColor(255 - i % 200, 128 + i % 100, 200, 150 + i % 100);
            switch (i % 9) {
            case 1:
                g.SetScale(static_cast<float>(1 + i % 16), static_cast<float>(1 + i % 5));
                break;
            case 2:
                g.SetScale(-1, i % 2 == 0 ? 1.0f : -3.0f);
                break;
            case 3:
                g.SetRotation(0.05f * static_cast<float>(i));
                break;
            case 4:
                g.SetScale(1.0f + static_cast<float>(i % 7) * 0.37f, 0.5f);
                break;
            case 5:
                g.SetClipping(i % 3, i % 2, 2, 3);
                break;
            case 6:
                g.SetClipping(-1, 0, 4, 2);
                break;
            case 7:
                g.SetClipping(1, 1, 0, 0);
                break;
            default:
                break;
            }
            g.DrawImage(image, (i * 37) % 760, (i * 53) % 560);
            if (i % 40 == 0) g.DrawQuad(image, i, 300, i + 40, 300, i + 40, 330, i, 330);
            if (i % 45 == 0) g.DrawQuad(image, i, 400, i + 33, 405, i + 40, 430, i, 420);
            if (i % 50 == 0) g.DrawText("Tarn \xe9t\xe9 ~ 123", (i * 11) % 600, (i * 29) % 400, 0);
            if (i % 70 == 0) {
                g.SetScale(i % 140 == 0 ? 2.0f : 0.7f, 1.5f);
                g.DrawText("Scaled text", (i * 13) % 600, (i * 17) % 400, 0);
            }
            if (i % 60 == 0) {
                // Corners and edges, so their copies in the border change too.
                g.SetColor(i % 255, 255, 0, 255);
                g.SetImagePixel(image, 0, 0);
                g.SetImagePixel(image, g.GetImageWidth(image) - 1, g.GetImageHeight(image) / 2);
            }
            if (i % 25 == 0) {
                // Opaque in turn with translucent, under a transform, painted less opaque and back.
                const int solid = images[images.size() - 1 - (i / 25) % 3];
                g.PushTransform();
                g.Translate(i % 300, 100 + i % 50);
                g.Rotate(i % 2 == 0 ? 0.0 : 0.3);
                g.SetColor(255, 255, 255, i % 50 == 0 ? 255 : 128);
                g.DrawImage(solid, 0, 0);
                g.SetScale(2, 2);
                g.DrawImage(solid, 10, 10);
                g.PopTransform();
                g.SetColor(0, 0, 0, i % 75 == 0 ? 100 : 255);
                g.SetImagePixel(solid, 1, 1);
            }
            if (i == 300) g.DrawParallax(images[3], 0, 560, 800, 40, 3, 1);
            if (i == 400) g.SetImageFiltering(images[4], false);
        }
        g.DrawTransition(images[7], 0.6f);
        g.EndFrame();
        return {ReadWindow(), g.GetDrawCalls() - before};
    }

    Graphics graphics;
    TempFolder folder;
    const std::filesystem::path loaded =
        folder.Write("picture.png", Png(9, 5, [](int x, int y) {
                         return Color{static_cast<std::uint8_t>(x * 28), static_cast<std::uint8_t>(y * 60), 90,
                                      static_cast<std::uint8_t>(255 - x * 10)};
                     }));
    const std::filesystem::path opaque =
        folder.Write("opaque.png", Png(6, 6, [](int x, int y) {
                         return Color{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40), 60, 255};
                     }));
};

TEST_F(DrawShortcutsTest, ShortcutsDrawTheSamePixels)
{
    const bool supported = Texture::nonPowerOfTwo;
    std::list<Graphics> modules;
    // Also where storage is rounded to powers of two: only pictures whose
    // storage is their own size are shared then.
    for (const bool nonPowerOfTwo : {supported, false}) {
        Texture::nonPowerOfTwo = nonPowerOfTwo;
        // Kept until the end: a Graphics module going away leaves no context current.
        const auto [fast, fastDraws] = DrawScene(modules.emplace_back(&window), true);
        const auto [plain, plainDraws] = DrawScene(modules.emplace_back(&window), false);
        EXPECT_LT(fastDraws, plainDraws) << "non-power-of-two: " << nonPowerOfTwo;
        ASSERT_EQ(fast.size(), plain.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) differing += fast[i] != plain[i];
        EXPECT_EQ(differing, 0u) << "non-power-of-two: " << nonPowerOfTwo;
    }
    Texture::nonPowerOfTwo = supported;
}

// Smooth images at one texel per pixel and sharp ones magnified by whole
// numbers, clipped or not, mirrored or not.
TEST_F(DrawShortcutsTest, ImagesDrawnInTurnShareOneDraw)
{
    const int smooth = graphics.CreateImage(16, 16), sharp = graphics.CreateImage(8, 8);
    graphics.SetImageFiltering(sharp, false);
    for (int i = 0; i < 100; ++i) {
        graphics.SetClipping(0, 0, i % 2 == 0 ? 0 : 4, 4);
        graphics.DrawImage(smooth, i, 0);
        graphics.SetScale(i % 2 == 0 ? 2.0f : -3.0f, 2);
        graphics.SetClipping(0, 0, i % 2 == 0 ? 0 : 4, 4);
        graphics.DrawImage(sharp, i, 20);
    }
    graphics.EndFrame();
    EXPECT_EQ(graphics.GetDrawCalls(), 1);
}

// Changing an image's texels or filtering after drawing it leaves the
// earlier draws as they were, also while they still wait in the batch.
TEST_F(DrawShortcutsTest, ChangesComeAfterEarlierDraws)
{
    std::list<Graphics> modules;
    for (const bool shortcuts : {true, false}) {
        Graphics& g = modules.emplace_back(&window);
        g.UseShortcuts(shortcuts);
        NewFrame();
        const int a = g.CreateImage(1, 1), b = g.CreateImage(2, 1);
        g.SetImagePixel(a, 0, 0);
        g.SetImagePixel(b, 0, 0);
        g.SetColor(0, 0, 0, 255);
        g.SetImagePixel(b, 1, 0);
        g.SetScale(4, 4);
        g.DrawImage(a, 0, 0);
        g.SetScale(4, 4);
        g.DrawImage(b, 10, 0);
        g.SetColor(255, 0, 0, 255);
        g.SetImagePixel(a, 0, 0);
        g.SetImageFiltering(b, false);
        g.SetScale(4, 4);
        g.DrawImage(a, 20, 0);
        g.SetScale(4, 4);
        g.DrawImage(b, 10, 10);
        g.EndFrame();
        EXPECT_TRUE(Near(Pixel(1, 1), white)) << shortcuts;
        EXPECT_TRUE(Near(Pixel(21, 1), red)) << shortcuts;
        // Smooth: the texels blend across the middle; sharp: a hard step.
        const Color middle = Pixel(13, 1);
        EXPECT_TRUE(middle.r > 0 && middle.r < 255) << shortcuts << " " << int(middle.r);
        EXPECT_TRUE(Near(Pixel(13, 11), white)) << shortcuts;
        EXPECT_TRUE(Near(Pixel(14, 11), {0, 0, 0, 255})) << shortcuts;
    }
}

// Opaque images in opaque colours skip blending, turned off only where a
// batch begins: in turn with translucent draws, it costs at most one draw.
TEST_F(DrawShortcutsTest, SkippingBlendingCostsNoDraws)
{
    const int solid = graphics.CreateImage(2, 2);
    for (int i = 0; i < 4; ++i) graphics.SetImagePixel(solid, i % 2, i / 2);
    graphics.DrawRectangle(0, 0, 100, 100, true);  // white below
    for (int i = 0; i < 100; ++i) {
        graphics.SetColor(255, 0, 0, i % 2 == 0 ? 255 : 128);
        graphics.SetRotation(0.5f);  // from the image's own texture
        graphics.DrawImage(solid, i % 50, i / 2);
    }
    graphics.SetColor(0, 0, 255, 255);
    graphics.SetScale(10, 10);
    graphics.SetRotation(0.5f);
    graphics.DrawImage(solid, 150, 20);
    graphics.EndFrame();
    EXPECT_EQ(graphics.GetDrawCalls(), 3) << "the rectangle, the images";
    EXPECT_TRUE(Near(Pixel(160, 30), blue));
}

// A slot freed by a deleted image and taken by a new one in the same frame:
// the deleted image's queued draws still show its own texels.
TEST_F(DrawShortcutsTest, DeletedImagesLeaveTheirSlotAfterTheirDraws)
{
    const int first = graphics.CreateImage(3, 3);
    for (int i = 0; i < 9; ++i) {
        graphics.SetColor(255, 0, 0, 255);
        graphics.SetImagePixel(first, i % 3, i / 3);
    }
    graphics.DrawImage(first, 0, 0);
    graphics.DeleteImage(first);
    const int second = graphics.CreateImage(3, 3);
    for (int i = 0; i < 9; ++i) {
        graphics.SetColor(0, 255, 0, 255);
        graphics.SetImagePixel(second, i % 3, i / 3);
    }
    graphics.DrawImage(second, 10, 0);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(1, 1), red));
    EXPECT_TRUE(Near(Pixel(11, 1), green));
}

}  // namespace
