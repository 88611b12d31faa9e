// Fonts and text on a real OpenGL context: measuring rules, where glyphs
// land, handles, a golden image of the built-in font, text past Latin-1,
// kerning and bitmap fonts.

#include "DefaultFontData.h"
#include "Font.h"
#include "Graphics.h"
#include "QuadRenderer.h"
#include "Support/GLContext.h"
#include "Support/TempFolder.h"
#include "WideText.h"

#include <GL/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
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

TEST_F(TextTest, CharactersPastLatin1DrawAsTheirGlyphs)
{
    const Font& font = Font::GetDefault();
    // The euro and omega: baked when first drawn, placed by their records
    // as Latin-1 glyphs are, and measured by their advances.
    for (const auto& [text, code] : {std::pair{"\xe2\x82\xac", 0x20ac}, std::pair{"\xce\xa9", 0x3a9}}) {
        NewFrame();
        graphics.DrawText(text, 10, 20, 0);
        graphics.EndFrame();
        const Glyph* g = font.PlaceGlyph(code);
        ASSERT_NE(g, nullptr);
        ASSERT_GT(g->width, 10) << text;
        const int left = 10 + g->offsetX;
        const int top = 20 + static_cast<int>(font.GetBaseline()) + g->offsetY;
        const Bounds drawn = LitBounds(0, 0, 200, 200);
        ASSERT_FALSE(drawn.Empty()) << text;
        EXPECT_NEAR(drawn.left, left, 1) << text;
        EXPECT_NEAR(drawn.top, top, 1) << text;
        EXPECT_NEAR(drawn.right, left + g->width - 1, 1) << text;
        EXPECT_NEAR(drawn.bottom, top + g->height - 1, 1) << text;
        EXPECT_EQ(graphics.GetTextWidth(text, 0), g->advance) << text;
        EXPECT_GT(g->advance, 15) << text;
    }

    // é as UTF-8 is é as its Latin-1 byte; as Latin-1, the same two bytes
    // would have been two characters.
    const auto grey = [&](const std::string& text) {
        NewFrame();
        graphics.DrawText(text, 10, 20, 0);
        graphics.EndFrame();
        return ReadGrey(0, 0, 300, 80);
    };
    EXPECT_EQ(grey("caf\xc3\xa9"), grey("caf\xe9"));
    EXPECT_EQ(graphics.GetTextWidth("caf\xc3\xa9", 0), graphics.GetTextWidth("caf\xe9", 0));
    EXPECT_NE(graphics.GetTextWidth("caf\xc3\xa9!\xff", 0), graphics.GetTextWidth("caf\xe9!\xff", 0))
        << "not valid UTF-8 as a whole: every byte is a character";

    // Characters the font lacks share its missing-glyph shape, a box.
    const std::vector<std::uint8_t> box = grey("\xe6\x97\xa5");  // 日
    EXPECT_EQ(grey("\xe6\x9c\xac"), box);                        // 本
    EXPECT_NE(grey("\xe2\x82\xac"), box);
    EXPECT_GT(graphics.GetTextWidth("\xe6\x97\xa5", 0), 10);
    EXPECT_FALSE(LitBounds(0, 0, 300, 80).Empty());
}

// A quarter turn moves every pixel of a text exactly where it turns to: the
// euro and omega, baked on demand into the built-in font's page, and a
// bitmap font's glyph listed past Latin-1 alike.
TEST_F(TextTest, TextPastLatin1TurnsWithTheTransform)
{
    TempFolder folder;
    // One glyph of 4 x 5 pixels, each of its own colour, one of them clear.
    const auto colourAt = [](int x, int y) {
        if (x == 0 || x == 5) return Color{255, 0, 255, 255};
        if (x == 2 && y == 1) return Color{0, 0, 0, 0};
        return Color{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 60), 255, 255};
    };
    const std::string strip = folder.Write("strip.png", Png(6, 5, colourAt)).string();
    const int bitmap = graphics.LoadImageFont(strip, "\xe2\x82\xac");
    ASSERT_GT(bitmap, 0);
    constexpr int width = 200, height = 100;
    // Pixels of the area, RGBA, rows from the top.
    const auto area = [&](int x0, int y0, int w, int h) {
        std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, window.GetHeight() - y0 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        return bottomUp;
    };
    for (const int font : {0, bitmap}) {
        const auto draw = [&] { graphics.DrawText("\xe2\x82\xac \xce\xa9\xe2\x82\xac", 10, 20, font); };
        NewFrame();
        draw();
        graphics.EndFrame();
        const std::vector<std::uint8_t> plain = area(0, 0, width, height);
        // Turned clockwise about (400, 0): the pixel (x, y) lands on (399 - y, x).
        NewFrame();
        graphics.Translate(400, 0);
        graphics.Rotate(std::numbers::pi / 2);
        draw();
        graphics.EndFrame();
        const std::vector<std::uint8_t> turned = area(400 - height, 0, height, width);
        int lit = 0, moved = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* before = &plain[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                const int tx = height - 1 - y, ty = x;  // in the turned area
                const std::uint8_t* after = &turned[(static_cast<std::size_t>(width - 1 - ty) * height + tx) * 4];
                lit += before[0] + before[1] + before[2] > 0;
                for (int c = 0; c < 3; ++c) moved += std::abs(before[c] - after[c]) > 2;
            }
        EXPECT_GT(lit, font == 0 ? 200 : 35) << font;
        EXPECT_EQ(moved, 0) << "font " << font;
    }
}

TEST_F(TextTest, Utf8TextWrapsByCharacters)
{
    // Two words of Greek and Cyrillic, twice: in a box as wide as one pair,
    // two lines, each drawn as wide as it measures. Read as bytes, each
    // letter would be two characters and the lines far wider.
    const std::string pair = "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xd0\xb6\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c";
    const std::string text = pair + " " + pair;
    const int width = graphics.GetTextWidth(pair, 0);
    EXPECT_LT(width, 250);
    EXPECT_EQ(graphics.GetTextBoxHeight(text, width, 0), 64);
    EXPECT_EQ(graphics.GetTextBoxHeight(text, width - 1, 0), 128) << "each word on a line of its own";
    graphics.DrawTextBox(text, 10, 10, width, "left", 0);
    graphics.EndFrame();
    // Each line's small letters, clear of the other line's descenders.
    const Bounds first = LitBounds(0, 23, 400, 15), second = LitBounds(0, 55, 400, 15);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_TRUE(LitBounds(0, 90, 400, 60).Empty()) << "no third line (descenders reach below the second)";
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.right, first.right);
    EXPECT_LE(first.right, 10 + width);
    EXPECT_GE(first.right, 10 + width - 4);
}

TEST_F(TextTest, TenThousandsOfDistinctCharactersStayWithinBoundedPages)
{
    // 100,000 different code points in one text: the font bakes what fits
    // in its pages, starts them again when they are full, and afterwards
    // draws exactly as a font that never saw that text.
    std::string hostile;
    for (std::uint32_t code = 0x100, count = 0; count < 100000; ++code) {
        if (code >= 0xd800 && code <= 0xdfff) continue;
        if (code < 0x800) {
            hostile += static_cast<char>(0xc0 | code >> 6);
        } else if (code < 0x10000) {
            hostile += static_cast<char>(0xe0 | code >> 12);
            hostile += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        } else {
            hostile += static_cast<char>(0xf0 | code >> 18);
            hostile += static_cast<char>(0x80 | (code >> 12 & 0x3f));
            hostile += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        }
        hostile += static_cast<char>(0x80 | (code & 0x3f));
        ++count;
    }
    Font used, fresh;
    ASSERT_TRUE(used.LoadBuiltIn(32));
    ASSERT_TRUE(fresh.LoadBuiltIn(32));
    const std::wstring wide = WidenText(hostile);
    ASSERT_EQ(wide.size(), 100000u);
    QuadRenderer quads;
    const auto draw = [&](const Font& font, std::wstring_view text) {
        NewFrame();
        quads.Begin(Blending::On);
        quads.DrawText(text, font, 10, 10, {255, 255, 255, 255});
        quads.End();
        return ReadGrey(0, 0, 500, 60);
    };

    // Enough characters to spill from the font's own texture onto a second
    // page: those draw from there, as they would from the first.
    std::wstring spill;
    for (wchar_t c = 0x400; c < 0x800; ++c) spill += c;
    draw(used, spill);
    const std::wstring_view last = std::wstring_view(spill).substr(spill.size() - 12);
    ASSERT_GE(used.PlaceGlyph(last.back())->page, 1);
    EXPECT_EQ(draw(used, last), draw(fresh, last));
    EXPECT_FALSE(LitBounds(0, 0, 500, 60).Empty());

    quads.Begin(Blending::On);
    quads.DrawText(wide, used, 0, 0, {255, 255, 255, 255});
    quads.End();
    EXPECT_EQ(used.GetPageCount(), GlyphCache::maxPages);
    EXPECT_GT(used.MeasureWidth(wide), 100000);

    // Cyrillic, Greek and the euro, after the pages were started again many times.
    const std::wstring after =
        WidenText("\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c \xce\xa9\xce\xbb\xce\xb1 \xe2\x82\xac 12");
    const std::vector<std::uint8_t> fromFresh = draw(fresh, after);
    EXPECT_FALSE(LitBounds(0, 0, 500, 60).Empty());
    EXPECT_EQ(draw(used, after), fromFresh);
}

TEST_F(TextTest, KerningIsOffUntilAFontTurnsItOn)
{
    const int font = graphics.LoadDefaultFont(32);
    const std::string text = "AVATAR To";
    const int plain = graphics.GetTextWidth(text, font);
    EXPECT_EQ(plain, graphics.GetTextWidth(text, 0)) << "the built-in font does not kern";
    graphics.DrawText(text, 10, 10, font);
    graphics.EndFrame();
    const Bounds unkerned = LitBounds(0, 0, 400, 60);

    graphics.SetFontKerning(font, true);
    const int kerned = graphics.GetTextWidth(text, font);
    EXPECT_LT(kerned, plain - 3);
    NewFrame();
    graphics.DrawText(text, 10, 10, font);
    graphics.EndFrame();
    const Bounds drawn = LitBounds(0, 0, 400, 60);
    EXPECT_EQ(drawn.left, unkerned.left);
    EXPECT_EQ(unkerned.right - drawn.right, plain - kerned) << "the pen moved as measured";

    // Boxes wrap by the kerned widths.
    const std::string two = text + " " + text;
    const int kernedTwo = graphics.GetTextWidth(two, font);
    EXPECT_EQ(graphics.GetTextBoxHeight(two, kernedTwo, font), 32);
    graphics.SetFontKerning(font, false);
    EXPECT_EQ(graphics.GetTextWidth(text, font), plain);
    EXPECT_EQ(graphics.GetTextBoxHeight(two, kernedTwo, font), 64);
    // Unknown handles (the built-in font's 0 among them) change nothing.
    graphics.SetFontKerning(0, true);
    graphics.SetFontKerning(99, true);
    EXPECT_EQ(graphics.GetTextWidth(text, 0), plain);
}

class BitmapFontTest : public TextTest {
protected:
    // A strip of two glyphs between magenta separators, 4 pixels tall:
    // "A" 3 wide, white with a red middle column and a transparent corner;
    // "B" 2 wide, green.
    std::string WriteStrip(const std::string& name)
    {
        const Color magenta{255, 0, 255, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255},
            clear{0, 0, 0, 0};
        const std::string png = Png(8, 4, [&](int x, int y) {
            if (x == 0 || x == 4 || x == 7) return magenta;
            if (x >= 5) return green;
            if (x == 3 && y == 0) return clear;
            return x == 2 ? red : white;
        });
        return folder.Write(name, png).string();
    }

    TempFolder folder;
};

TEST_F(BitmapFontTest, GlyphsKeepTheirColoursTintedByTheColour)
{
    const int font = graphics.LoadImageFont(WriteStrip("strip.png"), "AB");
    ASSERT_EQ(font, 1);
    graphics.SetColor(255, 128, 0, 255);
    graphics.DrawText("AB", 10, 10, font);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(10, 10), {255, 128, 0, 255}, 1)) << "white, tinted";
    EXPECT_TRUE(Near(Pixel(11, 12), {255, 0, 0, 255}, 1)) << "red stays red";
    EXPECT_TRUE(Near(Pixel(12, 10), {0, 0, 0, 255}, 1)) << "a transparent pixel";
    EXPECT_TRUE(Near(Pixel(13, 11), {0, 128, 0, 255}, 1)) << "green, tinted";
    EXPECT_TRUE(Near(Pixel(15, 11), {0, 0, 0, 255})) << "nothing past the text";
    EXPECT_TRUE(Near(Pixel(10, 14), {0, 0, 0, 255})) << "nothing below the line";

    // Scaled, each pixel grows sharp.
    NewFrame();
    graphics.SetScale(3, 3);
    graphics.DrawText("A", 10, 10, font);
    graphics.EndFrame();
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(Near(Pixel(10 + d, 10 + d), {255, 255, 255, 255})) << d;
        EXPECT_TRUE(Near(Pixel(13 + d, 13 + d), {255, 0, 0, 255})) << d;
    }
}

TEST_F(BitmapFontTest, MeasuresByItsGlyphs)
{
    const int font = graphics.LoadImageFont(WriteStrip("strip.png"), "AB");
    ASSERT_GT(font, 0);
    const struct {
        const char* text;
        int width;
        int height;
    } cases[] = {
        {"ABBA", 10, 4},
        {"A\nBB", 4, 8},
        {"A B", 7, 4},          // a space not listed: the glyphs' average width, 2
        {"A\tB", 13, 4},        // a tab: four such spaces
        {"ACB\xc3\xa9", 5, 4},  // characters not listed take no room
        {"", 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphics.GetTextWidth(c.text, font), c.width) << c.text;
        EXPECT_EQ(graphics.GetTextHeight(c.text, font), c.height) << c.text;
    }
    // A listed space, a repeated character (the first glyph wins) and listed
    // characters past Latin-1.
    const int listed = graphics.LoadImageFont(WriteStrip("strip.png"), " \xe2\x82\xac\xe2\x82\xac");
    EXPECT_EQ(graphics.GetTextWidth(" ", listed), 3);
    EXPECT_EQ(graphics.GetTextWidth("\xe2\x82\xac", listed), 2);
    EXPECT_EQ(graphics.GetTextWidth("A", listed), 0);
    // Boxes wrap by the glyphs' widths, a line the strip's height apart.
    EXPECT_EQ(graphics.GetTextBoxHeight("AB AB AB", 5, font), 12);
    graphics.DrawTextBox("AB AB", 10, 10, 5, "left", font);
    graphics.EndFrame();
    EXPECT_TRUE(Near(Pixel(10, 14), {255, 255, 255, 255})) << "the second line, 4 pixels down";
    EXPECT_TRUE(Near(Pixel(16, 10), {0, 0, 0, 255}));
}

TEST_F(BitmapFontTest, WhatLoadsAndWhatDoesNot)
{
    const std::string strip = WriteStrip("strip.png");
    const std::string separators =
        folder.Write("separators.png", Png(3, 2,
                                           [](int, int) {
                                               return Color{9, 9, 9, 255};
                                           }))
            .string();
    const std::string notAPicture = folder.Write("notes.png", "not a picture").string();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(graphics.LoadImageFont((folder.Path() / "missing.png").string(), "AB"), 0);
    EXPECT_EQ(graphics.LoadImageFont(notAPicture, "AB"), 0);
    EXPECT_EQ(graphics.LoadImageFont(separators, "AB"), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("unknown image type\n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("separators.png: no glyphs"), std::string::npos) << messages;
    EXPECT_THROW(graphics.LoadImageFont(strip, ""), std::invalid_argument);
    EXPECT_THROW(graphics.LoadImageFont(strip, std::string("\0AB", 3)), std::invalid_argument);

    // Fonts share one handle count, however they were made; deleting works alike.
    EXPECT_EQ(graphics.LoadImageFont(strip, "AB"), 1);
    EXPECT_EQ(graphics.LoadDefaultFont(10), 2);
    EXPECT_EQ(graphics.LoadImageFont(strip, "ABCDEF"), 3) << "more characters than glyphs: the rest draw nothing";
    EXPECT_EQ(graphics.GetTextWidth("ABC", 3), 5);
    graphics.DeleteFont(1);
    EXPECT_EQ(graphics.GetTextWidth("AB", 1), 0);
    graphics.DrawText("AB", 10, 10, 1);  // the built-in font, as for any unknown handle
    graphics.EndFrame();
    EXPECT_FALSE(LitBounds(0, 0, 100, 50).Empty());
}

// A bitmap font is pixel art: it is sampled sharp however the default
// filtering was set when it loaded, and magnified by a camera it stays so.
TEST_F(BitmapFontTest, SharpWhateverTheDefaultFiltering)
{
    for (const bool smooth : {true, false}) {
        graphics.SetDefaultFiltering(smooth);
        const int font = graphics.LoadImageFont(WriteStrip("strip.png"), "AB");
        ASSERT_GT(font, 0);
        NewFrame();
        graphics.Translate(10, 10);
        graphics.Scale(3, 3);
        graphics.DrawText("A", 0, 0, font);
        graphics.EndFrame();
        // Its white first column and red middle one meet at x = 13, sharp;
        // the clear top of its last column leaves black beside white.
        EXPECT_TRUE(Near(Pixel(12, 13), {255, 255, 255, 255})) << smooth;
        EXPECT_TRUE(Near(Pixel(13, 13), {255, 0, 0, 255})) << smooth;
        EXPECT_TRUE(Near(Pixel(15, 21), {255, 0, 0, 255})) << smooth;
        EXPECT_TRUE(Near(Pixel(16, 13), {255, 255, 255, 255})) << smooth;
        EXPECT_TRUE(Near(Pixel(16, 12), {0, 0, 0, 255})) << smooth;
        EXPECT_TRUE(Near(Pixel(19, 13), {0, 0, 0, 255})) << smooth;
    }
}

}  // namespace
