// Tarn.Graphics through the real binary: screenshots read back, window
// operations, messages.

#include "Support/ArchiveBuilder.h"
#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <filesystem>
#include <memory>

namespace {

// Fixture for the script tests: gtest builds a new instance per test, so each test gets its own
// TempFolder as the game folder. Play writes the script and runs the game; Shot reads back the
// picture that run saved.
class GraphicsScriptTest : public ::testing::Test {
protected:
    // Writes mainLua as main.lua in the game folder, then passes the frame count, --exit-on-error
    // and a screenshot name to RunTarn with that folder; the tests then check the exit code,
    // standard output and standard error it returns. Most tests keep the default of 2 frames.
    TarnResult Play(const std::string& mainLua, int frames = 2)
    {
        game.Write("main.lua", mainLua);
        // The screenshot is named bare, and Shot reads it from game.Path(), so these tests expect
        // the path to be taken relative to the game folder given as the second argument.
        return RunTarn({"--frames", std::to_string(frames), "--exit-on-error", "--screenshot", "shot.png"},
                       game.Path().string());
    }
    // Only meaningful after a Play in the same test has written shot.png; otherwise the file is
    // missing or left over from an earlier Play.
    Screenshot Shot() const { return ReadPng((game.Path() / "shot.png").string()); }

    // The game folder: main.lua, the pictures a test writes and the screenshot all go here.
    TempFolder game;
};

TEST_F(GraphicsScriptTest, ImagesFromFilesLandWherePlaced)
{
    // A 10 x 6 picture: red with a green top-left texel.
    std::vector<unsigned char> pixels;
    // Row-major RGBA, four bytes a texel: only (0, 0) has x + y == 0, so it alone is green (0,
    // 255, 0, 255) and all the others are red.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x + y == 0 ? 0 : 255),
                                         static_cast<unsigned char>(x + y == 0 ? 255 : 0), 0, 255});
    // The last argument is the row stride in bytes: 10 texels times 4 channels gives 40.
    stbi_write_png((game.Path() / "sprite.png").c_str(), 10, 6, 4, pixels.data(), 40);
    // A .png name with content that is not a picture, for the failed-load case.
    game.Write("broken.png", "not a picture");

    // The second Debug line loads three files in one expression: the broken one, the missing one,
    // then sprite.png a second time.
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        local sprite
        function Init()
          sprite = G:LoadImage('sprite.png')
          Tarn.Debug(sprite .. ' ' .. G:GetImageWidth(sprite) .. 'x' .. G:GetImageHeight(sprite))
          Tarn.Debug(G:LoadImage('broken.png') .. ' ' .. G:LoadImage('missing.png') .. ' ' .. G:LoadImage('sprite.png'))
          G:SetImageFiltering(sprite, false)
        end
        function Update() end
        function Draw() G:DrawImage(sprite, 100, 50) end)");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The first image gets handle 1. The broken and the missing file both answer 0, and loading
    // sprite.png again gives handle 2, a new one rather than the earlier handle.
    EXPECT_EQ(r.out, "1 10x6\n0 0 2\n");
    // Only the broken file reports on stderr; the missing one adds nothing, since this must match
    // exactly.
    EXPECT_EQ(r.err, "unknown image type\n");
    const Screenshot shot = Shot();
    // With no SetWindow the window, and so the screenshot, is 800 pixels wide.
    ASSERT_EQ(shot.width, 800);
    // Drawn at (100, 50), the 10 x 6 picture covers x 100..109 and y 50..55, with its green texel
    // at the top-left corner.
    EXPECT_EQ(shot.At(100, 50), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(shot.At(109, 55), (std::array<int, 3>{255, 0, 0}));
    // (110, 55) lies one pixel right of the picture, (109, 56) one below it and (99, 50) one left
    // of it; all three keep the black background.
    EXPECT_EQ(shot.At(110, 55), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(109, 56), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shot.At(99, 50), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(GraphicsScriptTest, WindowSizeOperations)
{
    // 16 x 16 RGBA with every byte 200: an even grey icon whose alpha is 200.
    const std::vector<unsigned char> icon(16 * 16 * 4, 200);
    // Stride 64 = 16 texels times 4 bytes.
    stbi_write_png((game.Path() / "icon.png").c_str(), 16, 16, 4, icon.data(), 64);
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        function Init()
          Tarn.Debug(G:GetWidth() .. 'x' .. G:GetHeight())
          G:Resize(-10, 300)
          Tarn.Debug(G:GetWidth() .. 'x' .. G:GetHeight())
          G:SetWindow('Sized', 320, 200, false)
          Tarn.Debug(G:GetWidth() .. 'x' .. G:GetHeight())
          G:SetWindow('Odd', 123, 77, true)
          Tarn.Debug(G:GetWidth() .. 'x' .. G:GetHeight())
          G:SetWindow('Zero', 0, -5, false)
          G:SetWindow('Back', 400, 300, false)
          G:Rename('Renamed')
          G:SetIcon('icon.png')
          G:SetIcon('missing.png')
          G:SetIcon('main.lua')
          G:Sleep(-1)
          G:Sleep(0.001)
        end
        function Update() end
        function Draw() G:SetColor(0, 0, 255, 255) G:DrawRectangle(0, 0, 400, 300, true) end)");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Traced: 800x600 at start; Resize(-10, 300) is reported as 0x300; the 320x200 window is
    // reported as asked. The fullscreen request for 123x77 prints the unsupported-mode message on
    // standard output, and the size reported afterwards is still 123x77. Nothing is printed after
    // the 'Zero' and 'Back' calls.
    EXPECT_EQ(r.out, "800x600\n0x300\n320x200\nUnsupported video mode : 123*77\n123x77\n");
    // Empty: the negative sizes, the missing icon, main.lua given as an icon and Sleep(-1) all
    // pass without writing to stderr.
    EXPECT_EQ(r.err, "");
    const Screenshot shot = Shot();
    // The screenshot takes the size of the last SetWindow call, 400 x 300.
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 300);
    // The bottom-right pixel is blue, so the 400 x 300 rectangle fills the resized window right to
    // its corner.
    EXPECT_EQ(shot.At(399, 299), (std::array<int, 3>{0, 0, 255}));
}

// Close in frame 2's Update: only frame 1's Draw prints, so that frame's Draw is skipped. The run
// still exits with 0 before reaching its 10 frames.
TEST_F(GraphicsScriptTest, CloseSkipsTheFramesDraw)
{
    const TarnResult r = Play(R"(
        local frame = 0
        function Init() end
        function Update() frame = frame + 1 if frame == 2 then Tarn.Graphics:Close() end end
        function Draw() Tarn.Debug('draw ' .. frame) end)",
                              10);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "draw 1\n");
}

TEST_F(GraphicsScriptTest, ArgumentsAreChecked)
{
    // SetColor is given three numbers where four are expected, and DrawRectangle the number 1
    // where a boolean is expected. pcall catches each error so that its message can be printed.
    const TarnResult r = Play(R"(
        function Init()
          local ok, e = pcall(Tarn.Graphics.SetColor, Tarn.Graphics, 1, 2, 3)
          Tarn.Debug(e)
          ok, e = pcall(Tarn.Graphics.DrawRectangle, Tarn.Graphics, 1, 2, 3, 4, 1)
          Tarn.Debug(e)
        end
        function Update() end function Draw() end)");
    // Only the output is checked: each message lists the one signature the arguments did not
    // match.
    EXPECT_EQ(r.out, "No matching overload found, candidates:\nTarn.Graphics:SetColor(number, number, number, number)\n"
                     "No matching overload found, candidates:\n"
                     "Tarn.Graphics:DrawRectangle(number, number, number, number, boolean)\n");
}

// Circles, polygons, the line width, text boxes in the built-in font at
// another size, and vertical sync, as a game uses them; bad values give Lua
// errors or draw nothing.
TEST_F(GraphicsScriptTest, ShapesTextBoxesAndVerticalSync)
{
    // try calls a Graphics method through pcall with G as self and prints whether it succeeded,
    // followed by the error, so every failure lands as one line of output.
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        local font
        local function try(f, ...)
          local ok, e = pcall(f, G, ...)
          Tarn.Debug(tostring(ok) .. ' ' .. tostring(e))
        end
        function Init()
          G:SetVSync(true)
          font = G:LoadDefaultFont(20)
          Tarn.Debug(font .. ' ' .. G:LoadDefaultFont(-3) .. ' ' .. G:GetTextBoxHeight('one two three', G:GetTextWidth('three', font), font)
                     .. ' ' .. G:GetTextBoxHeight('one two three', 1000, font))
          try(G.DrawPolygon, true, 0, 0, 10, 0, 10)
          try(G.DrawPolygon, false, 0, 0, 10, 0)
          try(G.DrawPolygon, true, 0, 0, 10, 0, '10', 10)
          try(G.DrawTextBox, 'hi', 0, 0, 100, 'middle', 0)
          try(G.SetLineWidth, 0)
          try(G.DrawCircle, 1, 2, 3)
        end
        function Update() end
        function Draw()
          G:SetColor(255, 0, 0, 255)
          G:DrawCircle(100, 100, 30, true)
          G:SetColor(0, 0, 255, 255)
          G:DrawPolygon(true, 200, 50, 260, 50, 260, 70, 220, 70, 220, 110, 200, 110)
          G:SetLineWidth(4)
          G:SetColor(0, 255, 0, 255)
          G:DrawCircle(400, 100, 30, false)
          G:DrawCircle(500, 100, -1, true)
          G:DrawCircle(500, 100, 0/0, true)
          G:DrawPolygon(true, 600, 50, 700, 50, 0/0, 100)
          G:DrawTextBox('right aligned words in a box', 300, 200, 200, 'right', font)
        end)");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The first line traced: the font loaded at size 20 is handle 1, and size -3 answers 0. A box
    // as wide as "three" wraps the three words onto three lines and is 60 high, while a 1000-wide
    // box keeps one line of 20, so one line is 20 pixels high. Then, in order: five numbers, only
    // two points, a string among the numbers, the align 'middle', a line width of 0, and
    // DrawCircle without its boolean.
    EXPECT_EQ(r.out, "1 0 60 20\n"
                     "false std::exception: 'DrawPolygon: coordinates come in pairs, an x and a y for each point'\n"
                     "false std::exception: 'DrawPolygon: a polygon needs at least 3 points'\n"
                     "false No matching overload found, candidates:\n"
                     "Tarn.Graphics:DrawPolygon(boolean, number, number, ...)\n"
                     "false std::exception: 'DrawTextBox: align must be \"left\", \"center\" or \"right\"'\n"
                     "false std::exception: 'SetLineWidth: the width must be a positive number'\n"
                     "false No matching overload found, candidates:\n"
                     "Tarn.Graphics:DrawCircle(number, number, number, boolean)\n");
    const Screenshot shot = Shot();
    using RGB = std::array<int, 3>;
    // Filled circle of radius 30 around (100, 100): the centre and (125, 100) lie inside it, (133,
    // 100) lies past its edge at 130.
    EXPECT_EQ(shot.At(100, 100), (RGB{255, 0, 0}));
    EXPECT_EQ(shot.At(125, 100), (RGB{255, 0, 0}));
    EXPECT_EQ(shot.At(133, 100), (RGB{0, 0, 0}));
    // The L polygon has a top bar from x 200 to 260 and y 50 to 70, and a stem from x 200 to 220
    // running down to y 110. (210, 60) lies in the bar, (210, 100) in the stem, and (245, 95)
    // under the bar right of the stem.
    EXPECT_EQ(shot.At(210, 60), (RGB{0, 0, 255}));
    EXPECT_EQ(shot.At(210, 100), (RGB{0, 0, 255}));
    EXPECT_EQ(shot.At(245, 95), (RGB{0, 0, 0})) << "the notch of the L stays empty";
    // Outline circle of radius 30 around (400, 100), drawn with line width 4: the centre stays
    // black, while (430, 100) and (370, 100) sit on the ring.
    EXPECT_EQ(shot.At(400, 100), (RGB{0, 0, 0}));
    EXPECT_EQ(shot.At(430, 100), (RGB{0, 255, 0})) << "a ring 4 pixels wide";
    EXPECT_EQ(shot.At(370, 100), (RGB{0, 255, 0}));
    // The circles with radius -1 and NaN at (500, 100) leave no mark.
    EXPECT_EQ(shot.At(500, 100), (RGB{0, 0, 0}));
    // The polygon with a NaN coordinate draws nothing, even at (650, 60) between its two finite
    // points.
    EXPECT_EQ(shot.At(650, 60), (RGB{0, 0, 0}));
    // The words wrap onto lines whose right ends lie at the box's right edge.
    int lines = 0, right = 0;
    // Steps down from the box top in 20-pixel steps, the line height found above. Each step probes
    // three heights inside a line (+5, +10, +14) from x 250 to 559. A step counts as a line when
    // any probe has a nonzero first channel, and the largest such x is kept.
    for (int y = 200; y < 300; y += 20) {
        bool lit = false;
        for (int x = 250; x < 560; ++x)
            if (shot.At(x, y + 10)[0] > 0 || shot.At(x, y + 5)[0] > 0 || shot.At(x, y + 14)[0] > 0)
                lit = true, right = std::max(right, x);
        lines += lit;
    }
    // At least two lines shows the words wrapped; the rightmost ink near 500 (box x 300 plus width
    // 200, give or take 3) shows right alignment.
    EXPECT_GE(lines, 2);
    EXPECT_NEAR(right, 500, 3);
}

// A camera, a picture drawn into an image and read back, and blend modes, as
// a game writes them: several results per call, errors naming the call.
TEST_F(GraphicsScriptTest, CameraCanvasAndBlendModes)
{
    // One frame only. The camera maps world (x, y) to ((x - 20) * 3 + 400, (y - 10) * 3 + 300).
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        local canvas, dot
        local function try(f, ...)
          local ok, e = pcall(f, G, ...)
          Tarn.Debug(tostring(ok) .. ' ' .. tostring(e))
        end
        function Init()
          canvas = G:CreateImage(40, 20)
          dot = G:CreateImage(1, 1)
          G:SetImagePixel(dot, 0, 0)
          Tarn.Debug(table.concat({G:GetImagePixel(dot, 0, 0)}, ' '))
          try(G.GetImagePixel, dot, 1, 0)
          try(G.SetBlendMode, 'screen')
          try(G.PopTransform)
          try(G.Translate, 0 / 0, 1)
          try(G.SetTarget, 99)
          try(G.DrawLines, 1, 2, 3)
        end
        function Update() end
        function Draw()
          -- Into the canvas: its left half red, a 4 x 4 white square in its top right corner.
          G:SetTarget(canvas)
          G:SetColor(255, 0, 0, 255)
          G:DrawRectangle(0, 0, 20, 20, true)
          G:PushTransform()
          G:Translate(36, 0)
          G:SetScale(4, 4)
          G:DrawImage(dot, 0, 0)
          G:PopTransform()
          try(G.DrawImage, canvas, 0, 0)
          G:ResetTarget()
          -- A camera centred on (20, 10) zoomed 3 times, the canvas drawn at the origin.
          G:PushTransform()
          G:Translate(400, 300)
          G:Scale(3, 3)
          G:Translate(-20, -10)
          local sx, sy = G:ToScreen(40, 20)
          local wx, wy = G:ToWorld(400, 300)
          Tarn.Debug(sx .. ' ' .. sy .. ' ' .. wx .. ' ' .. wy)
          G:DrawImage(canvas, 0, 0)
          G:PopTransform()
          -- Added light over a grey square.
          G:SetColor(100, 100, 100, 255)
          G:DrawRectangle(0, 0, 50, 50, true)
          G:SetBlendMode('add')
          G:SetColor(0, 100, 0, 255)
          G:DrawRectangle(0, 0, 20, 20, true)
          G:SetBlendMode('alpha')
          Tarn.Debug(table.concat({G:GetImagePixel(canvas, 38, 1)}, ' ') .. ' / ' ..
                     table.concat({G:GetImagePixel(canvas, 30, 15)}, ' '))
        end)",
                              1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // SetImagePixel given no colour reads back 255 255 255 255. ToScreen(40, 20) traces to (20 * 3
    // + 400, 10 * 3 + 300) = (460, 330), and ToWorld(400, 300) back to (20, 10). Inside the canvas
    // the dot, scaled 4 times at x 36, covers 36..39 by 0..3, so (38, 1) reads white. (30, 15)
    // lies right of the red half and below the square, so it stays 0 0 0 0.
    EXPECT_EQ(r.out, "255 255 255 255\n"
                     "false std::exception: 'GetImagePixel: (1, 0) lies outside the 1 x 1 image'\n"
                     "false std::exception: 'SetBlendMode: the mode must be \"alpha\", \"add\", \"subtract\", "
                     "\"multiply\", \"replace\" or \"premultiplied\"'\n"
                     "false std::exception: 'PopTransform: no transform was pushed'\n"
                     "false std::exception: 'Translate: every value must be a finite number'\n"
                     "false std::exception: 'SetTarget: 99 is not an image'\n"
                     "false std::exception: 'DrawLines: coordinates come in pairs, an x and a y for each point'\n"
                     "false std::exception: 'DrawImage: an image cannot be drawn into itself'\n"
                     "460 330 20 10\n"
                     "255 255 255 255 / 0 0 0 0\n");
    // Through the camera the canvas spans (0 - 20) * 3 + 400 = 340 to 460 across and (0 - 10) * 3
    // + 300 = 270 to 330 down.
    const Screenshot shot = Shot();
    using RGB = std::array<int, 3>;
    // The canvas spans 340...460 across and 270...330 down, smoothly magnified.
    EXPECT_EQ(shot.At(341, 271), (RGB{255, 0, 0}));
    // (395, 329) maps back to world x about 18.3, inside the red left half, on the canvas's bottom
    // row.
    EXPECT_EQ(shot.At(395, 329), (RGB{255, 0, 0}));
    // (459, 271) and (455, 280) map back to about (39.7, 0.3) and (38.3, 3.3), both inside the
    // white 4 x 4 square.
    EXPECT_EQ(shot.At(459, 271), (RGB{255, 255, 255}));
    EXPECT_EQ(shot.At(455, 280), (RGB{255, 255, 255}));
    // (445, 271) maps to world x 35, just left of the square. (430, 320) maps to about (30, 16.7).
    // Both lie in the transparent part, so the black background shows.
    EXPECT_EQ(shot.At(445, 271), (RGB{0, 0, 0}));
    EXPECT_EQ(shot.At(430, 320), (RGB{0, 0, 0}));
    // One pixel past the canvas's right edge at 460.
    EXPECT_EQ(shot.At(461, 300), (RGB{0, 0, 0}));
    // Adding (0, 100, 0) over the grey 100 gives (100, 200, 100) inside the 20 x 20 square; (30,
    // 30) lies outside it and keeps the plain grey.
    EXPECT_EQ(shot.At(10, 10), (RGB{100, 200, 100}));
    EXPECT_EQ(shot.At(30, 30), (RGB{100, 100, 100}));
}

// A strip picture as PNG bytes: each character of the rows one pixel, '|'
// the separator (magenta), '#' white, '.' transparent.
std::string Strip(const std::vector<std::string>& rows)
{
    // Row-major RGBA bytes built from the characters, one texel each.
    std::vector<unsigned char> pixels;
    for (const std::string& row : rows)
        for (const char c : row) {
            // '#' sets all four channels to 255 (opaque white); any other character except '|'
            // gives four zeros (transparent).
            const unsigned char v = c == '#' ? 255 : 0;
            if (c == '|')
                pixels.insert(pixels.end(), {255, 0, 255, 255});
            else
                pixels.insert(pixels.end(), {v, v, v, v});
        }
    std::string png;
    // The width comes from the first row, so every row is expected to be as long as it.
    const int width = static_cast<int>(rows[0].size());
    // stbi_write_png_to_func hands over the encoded PNG in pieces; the callback appends each one
    // to png, which is passed as the context pointer. The row stride is width * 4.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &png, width, static_cast<int>(rows.size()), 4, pixels.data(), width * 4);
    return png;
}

TEST_F(GraphicsScriptTest, BitmapFontsAndTextPastLatin1)
{
    // "H" and "i" in a strip, read from an archive; the game draws them tinted,
    // the H ten times as large (sharp), and a line of UTF-8 text in the
    // built-in font.
    game.Write("fonts.pak", ArchiveBuilder()
                                .Add("pixel.png", Strip({
                                                      "|#.#|#|",
                                                      "|###|.|",
                                                      "|#.#|#|",
                                                  }))
                                .Build());
    // Not a picture, for LoadImageFont's failed-load case.
    game.Write("broken.png", "not a picture");
    // The font file is inside fonts.pak, so the loads come after AddArchive.
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        local pixel
        function Init()
          Tarn.IO:AddArchive('fonts.pak')
          pixel = G:LoadImageFont('pixel.png', 'Hi')
          Tarn.Debug(pixel .. ' ' .. G:GetTextWidth('Hi Hi', pixel) .. ' ' .. G:GetTextHeight('Hi\nHi', pixel))
          Tarn.Debug(G:LoadImageFont('missing.png', 'Hi') .. ' ' .. G:LoadImageFont('broken.png', 'Hi'))
          Tarn.Debug(select(2, pcall(G.LoadImageFont, G, 'pixel.png', '')))
          Tarn.Debug(G:GetTextWidth('5 \226\130\172', 0) < G:GetTextWidth('5 \226\130', 0) and 'UTF-8' or 'bytes')
        end
        function Update() end
        function Draw()
          G:SetColor(0, 255, 0, 255)
          G:DrawText('Hi', 100, 100, pixel)
          G:SetColor(0, 255, 0, 255)
          G:SetScale(10, 10)
          G:DrawText('H', 200, 100, pixel)
          G:DrawText('5 \226\130\172 \206\169', 100, 200, 0)
        end)");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Font handle 1. GetTextHeight of two lines gives 6, the strip's three rows twice. The missing
    // and broken files both answer 0, and an empty glyph list raises an error. The UTF-8 test
    // holds because the complete three-byte euro measures narrower than its first two bytes alone.
    EXPECT_EQ(r.out, "1 10 6\n"
                     "0 0\n"
                     "std::exception: 'LoadImageFont: glyphs must list at least one character'\n"
                     "UTF-8\n");
    // The only stderr line comes from broken.png; the missing file adds nothing.
    EXPECT_EQ(r.err, "unknown image type\n");
    const Screenshot shot = Shot();
    ASSERT_EQ(shot.width, 800);
    using RGB = std::array<int, 3>;
    // White pixels tinted green, transparent ones showing the background;
    // the i follows the H's three columns.
    const struct {
        // One expected pixel: screen position and colour.
        int x, y;
        RGB colour;
    } pixels[] = {
        {100, 100, {0, 255, 0}}, {101, 100, {0, 0, 0}},   {101, 101, {0, 255, 0}}, {102, 102, {0, 255, 0}},
        {103, 100, {0, 255, 0}}, {103, 101, {0, 0, 0}},   {103, 102, {0, 255, 0}}, {104, 100, {0, 0, 0}},
        {100, 103, {0, 0, 0}},   {205, 105, {0, 255, 0}}, {215, 105, {0, 0, 0}},   {215, 115, {0, 255, 0}},
        {229, 129, {0, 255, 0}}, {230, 115, {0, 0, 0}},   {215, 130, {0, 0, 0}},
    };
    // Unscaled, "Hi" at (100, 100) puts H's columns at x 100..102 and i's one column at 103, three
    // rows deep. Under SetScale(10, 10) the H drawn at (200, 100) makes each texel a 10 x 10
    // block: column 1 of row 0 (215, 105) stays dark, row 1 (215, 115) is lit, and x 230 and y 130
    // lie past the glyph.
    for (const auto& p : pixels) EXPECT_EQ(shot.At(p.x, p.y), p.colour) << p.x << ", " << p.y;
    // The UTF-8 line: ink where the euro and omega stand, none beyond.
    int lit = 0;
    // Counts pixels whose first channel exceeds 128 over the region of the UTF-8 line; more than
    // 200 means the euro and omega were drawn, not skipped.
    for (int y = 200; y < 250; ++y)
        for (int x = 100; x < 300; ++x) lit += shot.At(x, y)[0] > 128;
    EXPECT_GT(lit, 200);
}

// Requests past what X accepts (which would end the program with an X
// error) are fitted: big icons are scaled down, long titles cut, and the
// screenshot is taken at the window's real size.
TEST_F(GraphicsScriptTest, WindowRequestsBeyondWhatXAccepts)
{
    // A 2048 x 2048 icon and a 40000 x 1 one, both plain grey, each with a stride of width * 4.
    const std::vector<unsigned char> big(2048 * 2048 * 4, 90), wide(40000 * 4, 160);
    stbi_write_png((game.Path() / "big.png").c_str(), 2048, 2048, 4, big.data(), 2048 * 4);
    stbi_write_png((game.Path() / "wide.png").c_str(), 40000, 1, 4, wide.data(), 40000 * 4);
    // Both icons, a 20-million-character title and a 100000-wide window must all leave the run
    // with exit 0 and an empty stderr.
    const TarnResult r = Play(R"(
        local G = Tarn.Graphics
        function Init()
          G:SetIcon('big.png')
          G:SetIcon('wide.png')
          G:Rename(string.rep('t', 20000000))
          G:SetWindow('Wide', 100000, 120, false)
          Tarn.Debug(G:GetWidth() .. 'x' .. G:GetHeight())
        end
        function Update() end
        function Draw() G:SetColor(0, 255, 0, 255) G:DrawRectangle(0, 0, 40, 40, true) end)");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // GetWidth reports the requested 100000 even though the window is narrower.
    EXPECT_EQ(r.out, "100000x120\n");
    EXPECT_EQ(r.err, "");
    const Screenshot shot = Shot();
    // The screenshot is 16384 wide, the window's real width, while its height 120 matches the
    // request.
    EXPECT_EQ(shot.width, 16384);
    EXPECT_EQ(shot.height, 120);
}

// The screenshot goes only to a regular file or a new path, and nothing is
// left behind when it cannot.
TEST_F(GraphicsScriptTest, ScreenshotTargets)
{
    // No --exit-on-error here: a failed screenshot must still leave exit code 0, as checked below.
    game.Write("main.lua", "function Init() end function Update() end function Draw() end");
    game.Write("kept.txt", "kept");
    // A folder and a symbolic link named link.png pointing to kept.txt: two targets that must not
    // be written.
    std::filesystem::create_directory(game.Path() / "folder");
    std::filesystem::create_symlink("kept.txt", game.Path() / "link.png");
    const struct {
        const char* target;
        bool written;
    } cases[] = {
        {"new.png", true}, {"kept.txt", true}, {"folder", false}, {"link.png", false}, {"missing/shot.png", false}};
    for (const auto& c : cases) {
        const TarnResult r = RunTarn({"--frames", "1", "--screenshot", c.target}, game.Path().string());
        EXPECT_EQ(r.exitCode, 0) << c.target;
        // stderr stays empty exactly when the screenshot was written.
        EXPECT_EQ(r.err.empty(), c.written) << c.target << ": " << r.err;
        if (!c.written) {
            // rfind(..., 0) == 0 checks that the message starts with the failure text naming the
            // target.
            EXPECT_EQ(r.err.rfind(std::string("Cannot write the screenshot ") + c.target + ": ", 0), 0u) << r.err;
        }
    }
    // kept.txt now holds an 800-wide PNG in place of its text.
    EXPECT_EQ(ReadPng((game.Path() / "kept.txt").string()).width, 800) << "a regular file is replaced";
    // The link is left as a link, so the write did not go through it.
    EXPECT_TRUE(std::filesystem::is_symlink(game.Path() / "link.png"));
    EXPECT_TRUE(std::filesystem::is_directory(game.Path() / "folder"));
    int entries = 0;
    // Counts every entry in the game folder; any extra one would be a leftover temporary file.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(game.Path())) ++entries;
    EXPECT_EQ(entries, 5) << "main.lua, kept.txt, folder, link.png, new.png: no temporary files";
}

}  // namespace
