// Fonts and text on a real OpenGL context: measuring rules, where glyphs
// land, handles, and a golden image of the built-in font.

#include "DefaultFontData.h"
#include "Font.h"
#include "Graphics.h"
#include "Support/GLContext.h"

#include <GL/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tarn;

const std::string fontPath = TARN_TEST_FONT;

class TextTest : public GLFixture {
protected:
    TextTest() : graphics(&window) {}

    // Bounds of the pixels brighter than black in a window area.
    struct Bounds {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool Empty() const { return right < 0; }
    };
    Bounds LitBounds(int x0, int y0, int width, int height) const
    {
        const std::vector<std::uint8_t> grey = ReadGrey(x0, y0, width, height);
        Bounds b;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (grey[static_cast<std::size_t>(y) * width + x] > 0) {
                    b.left = std::min(b.left, x0 + x), b.right = std::max(b.right, x0 + x);
                    b.top = std::min(b.top, y0 + y), b.bottom = std::max(b.bottom, y0 + y);
                }
        return b;
    }
    // The red channel of a window area, rows from the top.
    std::vector<std::uint8_t> ReadGrey(int x0, int y0, int width, int height) const
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x0, window.GetHeight() - y0 - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                grey[static_cast<std::size_t>(y) * width + x] =
                    rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        return grey;
    }

    Graphics graphics;
};

TEST_F(TextTest, MeasuringRules)
{
    const int handle = graphics.LoadFont(fontPath, 20);
    ASSERT_EQ(handle, 1);
    Font font;
    ASSERT_TRUE(font.LoadFromMemory(defaultFontData, static_cast<int>(defaultFontSize), 20));
    const auto advance = [&](const std::string& text) {
        int sum = 0;
        for (const unsigned char c : text) sum += font.GetGlyph(c).advance;
        return sum;
    };
    const int space = advance(" ");
    ASSERT_GT(space, 0);
    struct Case {
        std::string text;
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"", 0, 20},
        {"a\nb", std::max(advance("a"), advance("b")), 40},
        {"ab\ncde", std::max(advance("ab"), advance("cde")), 40},
        {"abc\n", advance("abc"), 40},  // a trailing line feed adds a line, not width
        {"\n\n", 0, 60},
        {"\t", 4 * space, 20},  // a tab is four spaces, also at the end of a line
        {"x\ty", advance("xy") + 4 * space, 20},
        {"a\rb", advance("ab"), 20},  // a carriage return has no glyph
        {"\x01\x1f"
         "a",
         advance("a"), 20},                                // neither have control codes
        {std::string("ab\0cd\ne", 7), advance("ab"), 20},  // a zero byte ends the text
        {"\xe9t\xe9", advance("\xe9t\xe9"), 20},           // Latin-1 codes have glyphs
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphics.GetTextWidth(c.text, handle), c.width) << c.text;
        EXPECT_EQ(graphics.GetTextHeight(c.text, handle), c.height) << c.text;
    }
    EXPECT_GT(advance("\xe9"), 0);
    // The scale is for drawing only, and measuring leaves it in place.
    graphics.SetScale(3, 3);
    EXPECT_EQ(graphics.GetTextWidth("abc", handle), advance("abc"));
}

TEST_F(TextTest, FontHandles)
{
    const Font& builtIn = Font::GetDefault();
    EXPECT_EQ(builtIn.GetLineHeight(), 32u);
    const int expected = builtIn.MeasureWidth(L"abc");
    EXPECT_GT(expected, 0);
    // 0 and below measure with the built-in font, an unknown positive handle gives 0.
    EXPECT_EQ(graphics.GetTextWidth("abc", 0), expected);
    EXPECT_EQ(graphics.GetTextWidth("abc", -4), expected);
    EXPECT_EQ(graphics.GetTextHeight("abc", 0), 32);
    EXPECT_EQ(graphics.GetTextWidth("abc", 99), 0);
    EXPECT_EQ(graphics.GetTextHeight("abc", 99), 0);

    // Fonts count apart from images, and a handle is never given out twice.
    EXPECT_EQ(graphics.CreateImage(1, 1), 1);
    EXPECT_EQ(graphics.LoadFont(fontPath, 12), 1);
    graphics.DeleteFont(1);
    graphics.DeleteFont(1);
    EXPECT_EQ(graphics.GetTextWidth("abc", 1), 0);
    EXPECT_EQ(graphics.LoadFont("/no/such/font.ttf", 12), 0);
    EXPECT_EQ(graphics.LoadFont(std::string(TARN_TEST_DATA) + "/CMakeLists.txt", 12), 0);
    EXPECT_EQ(graphics.LoadFont(fontPath, -12), 0);
    EXPECT_EQ(graphics.LoadFont(fontPath, 12), 2);

    // Size 0: empty glyphs, nothing drawn, measured 0 x 0.
    const int empty = graphics.LoadFont(fontPath, 0);
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(graphics.GetTextWidth("abc\ndef", empty), 0);
    EXPECT_EQ(graphics.GetTextHeight("abc\ndef", empty), 0);
    graphics.DrawText("abc", 10, 10, empty);
    graphics.EndFrame();
    EXPECT_TRUE(LitBounds(0, 0, 200, 100).Empty());

    // Drawing with an unknown handle uses the built-in font.
    graphics.DrawText("abc", 10, 10, 99);
    graphics.EndFrame();
    EXPECT_FALSE(LitBounds(0, 0, 200, 100).Empty());
}

TEST_F(TextTest, GlyphLandsByItsRecord)
{
    const Font& font = Font::GetDefault();
    const Glyph& a = font.GetGlyph('A');
    const int left = 10 + a.offsetX;
    const int top = 20 + static_cast<int>(font.GetBaseline()) + a.offsetY;
    graphics.DrawText("A", 10, 20, 0);
    graphics.EndFrame();
    const Bounds drawn = LitBounds(0, 0, 200, 200);
    ASSERT_FALSE(drawn.Empty());
    // The bitmap box is tight around the outline: ink reaches (almost) every edge.
    EXPECT_GE(drawn.left, left);
    EXPECT_LE(drawn.left, left + 1);
    EXPECT_GE(drawn.top, top);
    EXPECT_LE(drawn.top, top + 1);
    EXPECT_LE(drawn.right, left + a.width - 1);
    EXPECT_LE(drawn.bottom, top + a.height - 1);
    EXPECT_GE(drawn.bottom, top + a.height - 2);

    // Scaled, the glyph grows from the same corner.
    NewFrame();
    graphics.SetScale(2, 2);
    graphics.DrawText("A", 10, 20, 0);
    graphics.EndFrame();
    const Bounds scaled = LitBounds(0, 0, 300, 300);
    EXPECT_GE(scaled.left, left);
    EXPECT_LE(scaled.left, left + 2);
    EXPECT_GE(scaled.top, top);
    EXPECT_LE(scaled.top, top + 2);
    EXPECT_GT(scaled.right, left + a.width + a.width / 2);
    EXPECT_GT(scaled.bottom, top + a.height + a.height / 2);
}

// A line of the built-in font against a reference picture. Tolerance: every
// pixel within 24 levels of the reference, from differences in how drivers
// filter the atlas; layout faults move whole glyphs and fail by far.
TEST_F(TextTest, BuiltInFontGoldenImage)
{
    const int width = 420, height = 48;
    graphics.DrawText("Tarn draws text: 0123 AaBb \xe9\xdf?!", 4, 4, 0);
    graphics.EndFrame();
    const std::vector<std::uint8_t> actual = ReadGrey(0, 0, width, height);
    const std::string reference = std::string(TARN_TEST_DATA) + "/Graphics/golden/builtin-font-line.png";
    if (std::getenv("TARN_UPDATE_GOLDEN") != nullptr)
        stbi_write_png(reference.c_str(), width, height, 1, actual.data(), width);
    int w = 0, h = 0, channels = 0;
    stbi_uc* expected = stbi_load(reference.c_str(), &w, &h, &channels, 1);
    ASSERT_NE(expected, nullptr) << reference;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int worst = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) worst = std::max(worst, std::abs(actual[i] - expected[i]));
    stbi_image_free(expected);
    EXPECT_LE(worst, 24);
}

TEST_F(TextTest, DefaultFontAtAnySize)
{
    const int builtIn = graphics.LoadDefaultFont(20);
    const int loaded = graphics.LoadFont(fontPath, 20);
    EXPECT_EQ(builtIn, 1);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(graphics.GetTextHeight("a\nb", builtIn), 40);
    EXPECT_EQ(graphics.GetTextWidth("Tarn", builtIn), graphics.GetTextWidth("Tarn", loaded));
    EXPECT_LT(graphics.GetTextWidth("Tarn", builtIn), graphics.GetTextWidth("Tarn", 0));
    // The rules of LoadFont: a negative size gives 0, size 0 an empty font.
    EXPECT_EQ(graphics.LoadDefaultFont(-1), 0);
    const int empty = graphics.LoadDefaultFont(0);
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(graphics.GetTextWidth("abc", empty), 0);
    const int large = graphics.LoadDefaultFont(100);
    EXPECT_EQ(graphics.GetTextHeight("abc", large), 100);
    graphics.DrawText("M", 0, 0, large);
    graphics.EndFrame();
    const Bounds drawn = LitBounds(0, 0, 200, 200);
    EXPECT_GT(drawn.bottom - drawn.top, 50);
    graphics.DeleteFont(builtIn);
    EXPECT_EQ(graphics.GetTextWidth("abc", builtIn), 0);
}

TEST_F(TextTest, TextBoxesWrapAndMeasure)
{
    const int font = graphics.LoadDefaultFont(20);
    const int hello = graphics.GetTextWidth("hello", font);
    const int helloWorld = graphics.GetTextWidth("hello world", font);
    EXPECT_EQ(graphics.GetTextBoxHeight("hello world", helloWorld, font), 20);
    EXPECT_EQ(graphics.GetTextBoxHeight("hello world", helloWorld - 1, font), 40);
    EXPECT_EQ(graphics.GetTextBoxHeight("hello hello", hello, font), 40);
    EXPECT_EQ(graphics.GetTextBoxHeight("hello world", hello, font), 60);  // "world" is wider: it breaks
    EXPECT_EQ(graphics.GetTextBoxHeight("hello world\n\nagain", 1000, font), 60);
    EXPECT_EQ(graphics.GetTextBoxHeight("", 100, font), 20);
    EXPECT_EQ(graphics.GetTextBoxHeight("abc", 0, font), 60);  // one character per line at least
    // Fonts as for GetTextHeight: the built-in one for 0, nothing for an unknown handle.
    EXPECT_EQ(graphics.GetTextBoxHeight("hello", 1000, 0), 32);
    EXPECT_EQ(graphics.GetTextBoxHeight("hello", 1000, 99), 0);

    // Drawn, the second word lands on the second line.
    graphics.DrawTextBox("hello hello", 10, 10, hello, "left", font);
    graphics.EndFrame();
    const Bounds first = LitBounds(0, 10, 300, 20), second = LitBounds(0, 30, 300, 20);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_LE(first.right, 10 + hello);
    EXPECT_LE(second.right, 10 + hello);
    EXPECT_TRUE(LitBounds(0, 50, 300, 40).Empty());
}

TEST_F(TextTest, TextBoxAlignment)
{
    const int font = graphics.LoadDefaultFont(20);
    const int width = graphics.GetTextWidth("ab", font);
    graphics.DrawTextBox("ab", 100, 0, 300, "left", font);
    graphics.DrawTextBox("ab", 100, 40, 300, "center", font);
    graphics.DrawTextBox("ab", 100, 80, 300, "right", font);
    graphics.EndFrame();
    const Bounds left = LitBounds(0, 0, 500, 30), center = LitBounds(0, 40, 500, 30), right = LitBounds(0, 80, 500, 30);
    ASSERT_FALSE(left.Empty() || center.Empty() || right.Empty());
    EXPECT_NEAR(left.left, 100, 3);
    EXPECT_NEAR(center.left, 100 + (300 - width) / 2, 3);
    EXPECT_NEAR(right.right, 400, 3);
    EXPECT_EQ(center.right - center.left, left.right - left.left);
    EXPECT_THROW(graphics.DrawTextBox("ab", 0, 0, 100, "middle", font), std::invalid_argument);
}

}  // namespace
