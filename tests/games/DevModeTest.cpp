// Developer mode through the real binary: a running `tarn --dev` game sees
// its edited script (restarted, with the data its Reloading hook kept), its
// edited image (reloaded under the same handle, the script going on), and
// recovers from a syntax error at the next save, with the data kept before it. Saves are made the way
// editors make them: a scratch file written, then renamed over the real one.

#include "Support/ArchiveBuilder.h"
#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr auto patience = std::chrono::seconds(30);

// A game whose script reports its version, the data it was handed and the
// width of its image whenever that changes.
std::string Script(int version)
{
    return "local version = " + std::to_string(version) + R"(
local G = Tarn.Graphics
local image, shown
function Init(kept)
  image = G:LoadImage("art/picture.png")
  Tarn.Debug("version " .. version .. " kept " .. tostring(kept and kept.from) .. " " ..
             tostring(kept and kept.list[2] .. kept.list[3]))
end
function Reloading() return { from = version, list = { 1, "two", 3.5 } } end
function Update()
  local width = G:GetImageWidth(image)
  if width ~= shown then shown = width Tarn.Debug("width " .. width) end
  if version == 4 then G:Close() end
  G:Sleep(0.005)
end
function Draw() G:DrawImage(image, 0, 0) end
)";
}

// Writes the file as editors do: a scratch copy, renamed over the real one.
void Save(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const fs::path scratch = folder.Write(name + ".saving", bytes);
    fs::rename(scratch, folder.Path() / name);
}

std::string Picture(int side)
{
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4, 200);
    std::string png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &png, side, side, 4, pixels.data(), side * 4);
    return png;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(DevModeTest, ReloadsScriptsAndImagesAndRecoversFromErrors)
{
    TempFolder game;
    game.Write("art/picture.png", Picture(4));
    game.Write("main.lua", Script(1));
    LiveProcess tarn(TARN_BINARY, {"--dev", "--frames", "1000000"}, game.Path().string());
    const auto printed = [&tarn](const std::string& line) {
        return tarn.WaitForOutput([&](const std::string& out) { return out.find(line + "\n") != std::string::npos; },
                                  patience);
    };
    ASSERT_TRUE(printed("version 1 kept nil nil")) << tarn.Out() << tarn.Err();
    ASSERT_TRUE(printed("width 4")) << tarn.Out();

    // An image in a sub-folder: the same handle shows the new picture, and
    // the script goes on.
    Save(game, "art/picture.png", Picture(8));
    ASSERT_TRUE(printed("width 8")) << tarn.Out();
    EXPECT_EQ(Count(tarn.Out(), "version "), 1u) << tarn.Out();

    // A script: a fresh start, handed what the old one kept.
    Save(game, "main.lua", Script(2));
    ASSERT_TRUE(printed("version 2 kept 1 two3.5")) << tarn.Out() << tarn.Err();

    // A syntax error shows the error view; the next save recovers.
    Save(game, "main.lua", "function Init(\n");
    ASSERT_TRUE(tarn.WaitForOutput(
        [&](const std::string&) { return tarn.Err().find("main.lua:2:") != std::string::npos; }, patience))
        << tarn.Err();
    Save(game, "main.lua", Script(3));
    // The syntax error kept nothing of its own: the last good run's value arrives.
    ASSERT_TRUE(printed("version 3 kept 2 two3.5")) << tarn.Out() << tarn.Err();

    // Version 4 closes its window.
    Save(game, "main.lua", Script(4));
    EXPECT_EQ(tarn.Wait(patience), 0) << tarn.Err();
    const std::string out = tarn.Out();
    EXPECT_NE(out.find("version 4 kept 3 two3.5\n"), std::string::npos) << out;
    // One save, one reload.
    for (const char* once : {"version 1 ", "version 2 ", "version 3 ", "version 4 "})
        EXPECT_EQ(Count(out, once), 1u) << once << "\n" << out;
    EXPECT_EQ(Count(tarn.Err(), "main.lua:2:"), 1u) << "the syntax error, written once by the game loop\n"
                                                    << tarn.Err();
}

TEST(DevModeTest, FontsReloadInPlaceAndArchivesRestartTheGame)
{
    const std::string sans = ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string serif = ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    ASSERT_FALSE(sans.empty());
    ASSERT_FALSE(serif.empty());
    TempFolder game;
    game.Write("fonts/face.ttf", sans);
    game.Write("data.pak", ArchiveBuilder().Add("level.txt", "one").Build());
    game.Write("main.lua", R"(
local G, font, shown = Tarn.Graphics
function Init()
  Tarn.IO:AddArchive("data.pak")
  font = G:LoadFont("fonts/face.ttf", 20)
  Tarn.Debug("level " .. Tarn.IO:ReadFile("level.txt"))
end
function Update()
  local width = G:GetTextWidth("Hello, world", font)
  if width ~= shown then shown = width Tarn.Debug("width " .. width) end
  G:Sleep(0.005)
end
function Draw() G:DrawText("Hello, world", 10, 10, font) end
)");
    LiveProcess tarn(TARN_BINARY, {"--dev", "--frames", "1000000"}, game.Path().string());
    const auto lines = [&tarn](std::size_t count, const std::string& prefix) {
        return tarn.WaitForOutput([&](const std::string& out) { return Count(out, prefix) >= count; }, patience);
    };
    ASSERT_TRUE(lines(1, "level one\n") && lines(1, "width ")) << tarn.Out() << tarn.Err();

    // The font under the same handle: the script measures the new one.
    Save(game, "fonts/face.ttf", serif);
    ASSERT_TRUE(lines(2, "width ")) << tarn.Out();
    EXPECT_EQ(Count(tarn.Out(), "level "), 1u) << tarn.Out();

    // An archive the game added: the game restarts and reads the new one.
    Save(game, "data.pak", ArchiveBuilder().Add("level.txt", "two").Build());
    ASSERT_TRUE(lines(1, "level two\n")) << tarn.Out() << tarn.Err();
    EXPECT_EQ(tarn.Err(), "");
}

// A strip of glyphs 1 x 1 pixel each, each glyph as wide as its count of pixels.
std::string Strip(const std::vector<int>& widths)
{
    std::vector<unsigned char> pixels = {255, 0, 255, 255};
    for (const int width : widths) {
        for (int i = 0; i < width; ++i) pixels.insert(pixels.end(), {255, 255, 255, 255});
        pixels.insert(pixels.end(), {255, 0, 255, 255});
    }
    const int total = static_cast<int>(pixels.size() / 4);
    std::string png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &png, total, 1, 4, pixels.data(), total * 4);
    return png;
}

TEST(DevModeTest, BitmapFontsReloadAndFontsKeepTheirKerning)
{
    const std::string sans = ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string serif = ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    ASSERT_FALSE(sans.empty());
    ASSERT_FALSE(serif.empty());
    TempFolder game;
    game.Write("fonts/face.ttf", sans);
    game.Write("fonts/strip.png", Strip({2, 3}));
    game.Write("main.lua", R"(
local G, font, strip, shown = Tarn.Graphics
function Init()
  font = G:LoadFont("fonts/face.ttf", 20)
  G:SetFontKerning(font, true)
  strip = G:LoadImageFont("fonts/strip.png", "ab")
end
function Update()
  -- The kerned width, whether it is still kerned, and the strip's widths.
  local unkerned = G:LoadFont("fonts/face.ttf", 20)
  local now = G:GetTextWidth("AVATAR", font) .. " " .. tostring(G:GetTextWidth("AVATAR", font) < G:GetTextWidth("AVATAR", unkerned))
              .. " " .. G:GetTextWidth("ab", strip)
  G:DeleteFont(unkerned)
  if now ~= shown then shown = now Tarn.Debug("widths " .. now) end
  G:Sleep(0.005)
end
function Draw() G:DrawText("AVATAR", 10, 10, font) G:DrawText("abba", 10, 40, strip) end
)");
    LiveProcess tarn(TARN_BINARY, {"--dev", "--frames", "1000000"}, game.Path().string());
    const auto widths = [&tarn](std::size_t count) {
        return tarn.WaitForOutput([&](const std::string& out) { return Count(out, "widths ") >= count; }, patience);
    };
    ASSERT_TRUE(widths(1)) << tarn.Out() << tarn.Err();
    EXPECT_NE(tarn.Out().find(" true 5\n"), std::string::npos) << tarn.Out();

    // A wider strip under the same handle.
    Save(game, "fonts/strip.png", Strip({4, 3}));
    ASSERT_TRUE(widths(2)) << tarn.Out();
    EXPECT_NE(tarn.Out().find(" true 7\n"), std::string::npos) << tarn.Out();

    // Another face under the same handle, kerned as the one before.
    const std::size_t before = tarn.Out().size();
    Save(game, "fonts/face.ttf", serif);
    ASSERT_TRUE(widths(3)) << tarn.Out();
    EXPECT_NE(tarn.Out().find(" true 7\n", before), std::string::npos) << tarn.Out();
    EXPECT_EQ(tarn.Err(), "");
}

TEST(DevModeTest, ErrorViewKeepsALongMessageInsideTheWindow)
{
    const struct {
        const char* resize;
        int width, height;
    } windows[] = {{"", 800, 600}, {"Tarn.Graphics:Resize(360, 500)", 360, 500}};
    for (const auto& window : windows) {
        TempFolder game;
        game.Write("main.lua", std::string("function Init()\n  ") + window.resize +
                                   "\n  error('the start of a message' .. string.rep(' that goes on', 60) .. "
                                   "string.rep('x', 120))\nend\nfunction Update() end\nfunction Draw() end\n");
        const TarnResult r = RunTarn({"--dev", "--frames", "3", "--screenshot", "shot.png"}, game.Path().string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Screenshot shot = ReadPng((game.Path() / "shot.png").string());
        ASSERT_EQ(shot.width, window.width);
        ASSERT_EQ(shot.height, window.height);
        const auto isText = [&shot](int x, int y) {
            const auto c = shot.At(x, y);
            return c[0] > 150 && c[1] > 150 && c[2] > 150;
        };
        // Below the heading band: text on many rows, none in the right margin.
        int textRows = 0;
        for (int y = 45; y < window.height; ++y) {
            bool row = false;
            for (int x = 0; x < window.width; ++x) row = row || isText(x, y);
            textRows += row;
            for (int x = window.width - 8; x < window.width; ++x)
                ASSERT_FALSE(isText(x, y))
                    << "text at the right edge, " << x << ", " << y << " (" << window.width << " wide)";
        }
        // The message takes several lines of about 24 pixels each.
        EXPECT_GT(textRows, 24 * 5) << window.width;
    }
}

// However long the message, the view lays out and draws a screenful at
// once; the standard error stream has the whole text.
TEST(DevModeTest, ErrorViewShowsAHugeMessageAtOnce)
{
    const struct {
        const char* shape;
        const char* message;  // Lua, 300,000 characters
    } messages[] = {
        {"words", "string.rep('word ', 60000)"},
        {"lines", "string.rep('line\\n', 60000)"},
        {"one word", "string.rep('x', 300000)"},
        {"long lines", "string.rep(string.rep('y ', 499) .. '\\n', 300)"},
    };
    for (const auto& m : messages) {
        TempFolder game;
        game.Write("main.lua", std::string("function Init() error(") + m.message +
                                   ", 0) end\nfunction Update() end\nfunction Draw() end\n");
        const TarnResult r = RunTarn({"--dev", "--frames", "3", "--screenshot", "shot.png"}, game.Path().string());
        ASSERT_EQ(r.exitCode, 0) << m.shape << ": " << r.err.substr(0, 200);
        EXPECT_GE(r.err.size(), 300000u) << m.shape;
        const Screenshot shot = ReadPng((game.Path() / "shot.png").string());
        ASSERT_EQ(shot.height, 600) << m.shape;
        // Text from below the band down to the bottom of the window.
        for (const int top : {52, 560}) {
            int white = 0;
            for (int y = top; y < top + 30; ++y)
                for (int x = 0; x < shot.width; ++x) white += shot.At(x, y)[0] > 150 && shot.At(x, y)[2] > 150;
            EXPECT_GT(white, 50) << m.shape << " at " << top;
        }
    }
}

// A message may name any line of a script, the largest int included.
TEST(DevModeTest, ErrorViewTakesAnyLineNumber)
{
    TempFolder game;
    game.Write("main.lua", "function Init()\n  error(os.getenv('MESSAGE'), 0)\nend\nfunction Update() end\n"
                           "function Draw() end\n");
    for (const char* message : {"main.lua:2147483647: the largest line", "main.lua:2147483646: one below",
                                "main.lua:2147483648: past it", "main.lua:0: none", "main.lua:2: the script's"}) {
        const TarnResult r = RunTarn({"--dev", "--frames", "2"}, game.Path().string(), {{"MESSAGE", message}});
        EXPECT_EQ(r.exitCode, 0) << message << "\n" << r.err;
        EXPECT_NE(r.err.find(std::string(message) + "\n"), std::string::npos) << message << "\n" << r.err;
    }
}

TEST(DevModeTest, NamesAMissingCallbackAndWarnsOnce)
{
    TempFolder game;
    game.Write("main.lua", R"(
function Init()
  for i = 1, 3 do
    Tarn.Graphics:LoadImage("missing.png")
    Tarn.Audio:LoadSound("missing.wav")
    Tarn.IO:ReadFile("missing.txt")
  end
end
function Update() Tarn.Graphics:DrawImage(42, 0, 0) end
function draw() end
)");
    const TarnResult dev = RunTarn({"--dev", "--frames", "3"}, game.Path().string());
    EXPECT_EQ(dev.exitCode, 0);
    EXPECT_EQ(dev.err, "warning: main.lua defines no function Draw\n"
                       "warning: LoadImage: no file named 'missing.png'\n"
                       "warning: LoadSound: no file named 'missing.wav'\n"
                       "warning: ReadFile: no file named 'missing.txt'\n"
                       "warning: DrawImage: no image has the handle 42\n"
                       "main.lua defines no function Draw: Tarn calls Init() once, then Update(dt) and Draw() in "
                       "every frame\n");
    // Without --dev, the same game writes what it always did: the empty error text.
    const TarnResult normal = RunTarn({"--frames", "3"}, game.Path().string());
    EXPECT_EQ(normal.exitCode, 0);
    EXPECT_EQ(normal.err, "\n");
}

TEST(DevModeTest, StatsFromTheScriptAndTheOverlayOnF12)
{
    TempFolder game;
    game.Write("a.png", Picture(4));
    game.Write("b.png", Picture(6));
    game.Write("main.lua", R"(
local G = Tarn.Graphics
local a, b, frame
function Init() a, b, frame = G:LoadImage("a.png"), G:LoadImage("b.png"), 0 end
function Update()
  frame = frame + 1
  if frame == 6 then
    local s = G:GetStats()
    Tarn.Debug(("calls %d switches %d times %d"):format(s.drawCalls, s.imageSwitches, #s.frameTimes))
    Tarn.Debug(tostring(s.fps > 0 and s.frameTime > 0 and s.luaMemory > 0 and s.updateTime >= 0 and
                        s.drawTime >= 0 and s.presentTime > 0 and s.frameTimes[#s.frameTimes] == s.frameTime))
  end
end
function Draw()
  G:SetColor(0, 0, 255, 255) G:DrawRectangle(0, 0, 800, 600, true)
  G:DrawImage(a, 0, 0) G:DrawImage(b, 10, 0) G:DrawImage(a, 20, 0)
end
)");
    // Normal runs have the stats too; the images may share one texture. Frame
    // times run from one present to the next: 5 presents, 4 times.
    const TarnResult normal = RunTarn({"--frames", "6", "--screenshot", "plain.png"}, game.Path().string());
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_TRUE(normal.out == "calls 2 switches 1 times 4\ntrue\n" ||
                normal.out == "calls 4 switches 3 times 4\ntrue\n")
        << normal.out;
    // F12 (input code 316) pressed in frame 2 of a replay switches the overlay on.
    game.Write("f12.input", "tarn-input 1\n2 key-pressed 316 -\n3 key-released 316 -\n");
    const TarnResult dev = RunTarn({"--dev", "--replay", "f12.input", "--frames", "6", "--screenshot", "overlay.png"},
                                   game.Path().string());
    ASSERT_EQ(dev.exitCode, 0) << dev.err;
    EXPECT_EQ(dev.out, normal.out) << "the overlay's draws are not the game's";
    const Screenshot plain = ReadPng((game.Path() / "plain.png").string());
    const Screenshot overlay = ReadPng((game.Path() / "overlay.png").string());
    ASSERT_FALSE(plain.rgba.empty());
    ASSERT_FALSE(overlay.rgba.empty());
    // The panel darkens the top right corner and writes on it; the rest is the game's.
    EXPECT_EQ(plain.At(700, 20), (std::array<int, 3>{0, 0, 255}));
    EXPECT_LT(overlay.At(700, 20)[2], 128);
    EXPECT_EQ(overlay.At(400, 400), plain.At(400, 400));
    int white = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 530; x < 800; ++x) white += overlay.At(x, y)[0] > 200 && overlay.At(x, y)[1] > 200;
    EXPECT_GT(white, 50);
    // The game shows through the panel.
    EXPECT_GT(overlay.At(700, 20)[2], 60);

    // Shift+F12 (left Shift is 258) moves it on to the bottom right corner,
    // then the bottom left; the top right shows the game again.
    game.Write("moved.input", "tarn-input 1\n2 key-pressed 316 -\n3 key-released 316 -\n3 key-pressed 258 s\n"
                              "4 key-pressed 316 s\n5 key-released 316 s\n6 key-pressed 316 s\n"
                              "7 key-released 316 s\n7 key-released 258 -\n");
    const TarnResult moved = RunTarn({"--dev", "--replay", "moved.input", "--frames", "8", "--screenshot", "moved.png"},
                                     game.Path().string());
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    const Screenshot corner = ReadPng((game.Path() / "moved.png").string());
    ASSERT_FALSE(corner.rgba.empty());
    EXPECT_EQ(corner.At(700, 20), plain.At(700, 20));
    EXPECT_EQ(corner.At(700, 580), plain.At(700, 580));
    EXPECT_LT(corner.At(100, 580)[2], 128);
}

// A dev-mode game that restarts from one script to the next: each is saved
// over main.lua once the previous one printed its last line.
class ReloadingTest : public ::testing::Test {
protected:
    // Starts the game with the first script; false when it does not print `ready`.
    bool Start(const std::string& script, const std::string& ready,
               const std::map<std::string, std::string>& environment = {})
    {
        game.Write("main.lua", script);
        tarn = std::make_unique<LiveProcess>(TARN_BINARY, std::vector<std::string>{"--dev", "--frames", "1000000"},
                                             game.Path().string(), environment);
        return Printed(ready);
    }

    // Saves the next script; false when it does not print `ready`.
    bool Next(const std::string& script, const std::string& ready)
    {
        Save(game, "main.lua", script);
        return Printed(ready);
    }

    bool Printed(const std::string& line)
    {
        return tarn->WaitForOutput([&](const std::string& out) { return out.find(line + "\n") != std::string::npos; },
                                   patience);
    }

    TempFolder game;
    std::unique_ptr<LiveProcess> tarn;
};

constexpr const char* quietLoop = "function Update() Tarn.Graphics:Sleep(0.005) end\nfunction Draw() end\n";

// Tables that share sub-tables arrive shared, each copied once; a value past
// the size limit is refused with its reason, and the game restarts without it.
TEST_F(ReloadingTest, SharedTablesArriveOnceAndTooMuchIsRefused)
{
    ASSERT_TRUE(
        Start(std::string("function Init() Tarn.Debug('first') end\n"
                          "function Reloading() local t = {} for i = 1, 40 do t = { t, t } end return t end\n") +
                  quietLoop,
              "first"))
        << tarn->Err();
    ASSERT_TRUE(Next(std::string(R"(
function Init(kept)
  local levels, shared = 0, true
  while kept do shared, kept, levels = shared and kept[1] == kept[2], kept[1], levels + 1 end
  Tarn.Debug('second ' .. levels .. ' ' .. tostring(shared))
end
function Reloading()
  local megabyte, t = string.rep('x', 2^20), {}
  for i = 1, 65 do t[i] = megabyte end
  return t
end
)") + quietLoop,
                     "second 41 true"))
        << tarn->Out() << tarn->Err();
    ASSERT_TRUE(
        Next(std::string("function Init(kept) Tarn.Debug('third ' .. tostring(kept)) end\n") + quietLoop, "third nil"))
        << tarn->Out() << tarn->Err();
    EXPECT_EQ(tarn->Err(), "warning: Reloading failed, the game starts afresh: the data is larger than 64 MB and "
                           "cannot be kept\n");
}

// A locale that writes numbers with a decimal comma, made from the system's
// locale sources into a folder of the test's own (LOCPATH).
bool MakeGermanLocale(const TempFolder& folder)
{
    const TarnResult made =
        RunProgram("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", (folder.Path() / "de_DE.UTF-8").string()});
    return fs::exists(folder.Path() / "de_DE.UTF-8" / "LC_NUMERIC") || (made.exitCode == 0 && made.err.empty());
}

// Numbers cross a restart exactly, whatever locale the script chose.
TEST_F(ReloadingTest, NumbersArriveExactlyInAnyLocale)
{
    TempFolder locales;
    ASSERT_TRUE(MakeGermanLocale(locales)) << "localedef and Debian's locales package make the test's locale";
    constexpr const char* numbers = "{ x = 1.5, y = -2.25, zero = -z, third = 1 / 3, big = 1.7976931348623157e308, "
                                    "tiny = 2^-1074, whole = 2^53 + 2, huge = -1 / z, [0.5] = 'half' }";
    ASSERT_TRUE(Start(std::string("local z = 0\n"
                                  "function Init() Tarn.Debug('locale ' .. os.setlocale('de_DE.UTF-8')) end\n"
                                  "function Reloading() return ") +
                          numbers + " end\n" + quietLoop,
                      "locale de_DE.UTF-8", {{"LOCPATH", locales.Path().string()}}))
        << tarn->Out() << tarn->Err();
    ASSERT_TRUE(Next(std::string("local z = 0\n"
                                 "function Init(kept)\n"
                                 "  local expected = ") +
                         numbers + R"(
  local same = 1 / kept.zero == -1 / 0
  for key, value in pairs(expected) do same = same and kept[key] == value end
  for key in pairs(kept) do same = same and expected[key] ~= nil end
  Tarn.Debug('exact ' .. tostring(same) .. ' in ' .. os.setlocale())
end
)" + quietLoop,
                     "exact true in de_DE.UTF-8"))
        << tarn->Out() << tarn->Err();
    EXPECT_EQ(tarn->Err(), "");
}

// Two links to the game's own folder, and one to its parent: developer mode
// starts at once, and one save is one reload.
TEST_F(ReloadingTest, LinksToTheGamesFolderAreFollowedOnce)
{
    for (const auto& [link, target] :
         {std::pair<const char*, const char*>{"a", "."}, {"b", "."}, {"levels/up", ".."}}) {
        fs::create_directories((game.Path() / link).parent_path());
        fs::create_directory_symlink(target, game.Path() / link);
    }
    ASSERT_TRUE(Start(std::string("function Init() Tarn.Debug('first') end\n") + quietLoop, "first")) << tarn->Err();
    ASSERT_TRUE(Next("function Init() Tarn.Debug('second') end\n"
                     "function Update() Tarn.Graphics:Close() end function Draw() end\n",
                     "second"))
        << tarn->Out() << tarn->Err();
    EXPECT_EQ(tarn->Wait(patience), 0) << tarn->Err();
    EXPECT_EQ(tarn->Out(), "first\nsecond\n");
    EXPECT_EQ(tarn->Err(), "");
}

// With the system's limit of watches reached, one warning names the limit;
// once folders are removed, their watches serve new ones. The limit is set
// small in a user namespace of the test's own, which leaves the machine's alone.
TEST_F(ReloadingTest, TheSystemsWatchLimitIsNamedOnceAndWatchesComeBack)
{
    TempFolder scratch;
    const auto addFolders = [&](const std::string& name, int count) {
        for (int i = 0; i < count; ++i) scratch.Write(name + "/" + std::to_string(i) + "/level.txt", "1");
        fs::rename(scratch.Path() / name, game.Path() / name);
    };
    const std::string limited = "echo 8 > /proc/sys/user/max_inotify_watches && exec \"$0\" \"$@\"";
    game.Write("main.lua", std::string("Tarn.Debug('started') function Init() end\n") + quietLoop);
    tarn = std::make_unique<LiveProcess>("/usr/bin/unshare",
                                         std::vector<std::string>{"--user", "--map-root-user", "sh", "-c", limited,
                                                                  TARN_BINARY, "--dev", "--frames", "1000000"},
                                         game.Path().string());
    ASSERT_TRUE(Printed("started")) << tarn->Err();
    const std::string warning = "warning: live reload: the system's limit of 8 inotify watches is reached (sysctl "
                                "fs.inotify.max_user_watches): ./many/";
    addFolders("many", 12);
    ASSERT_TRUE(
        tarn->WaitForError([&](const std::string& err) { return err.find(warning) != std::string::npos; }, patience))
        << tarn->Err();
    // The files of the folders it could watch restart the game; the rest is not seen.
    const auto started = [&](std::size_t times) {
        return tarn->WaitForOutput([&](const std::string& out) { return Count(out, "started\n") >= times; }, patience);
    };
    ASSERT_TRUE(started(2)) << tarn->Out() << tarn->Err();
    addFolders("more", 4);
    fs::remove_all(game.Path() / "many");
    fs::remove_all(game.Path() / "more");
    const std::size_t before = Count(tarn->Out(), "started\n");
    game.Write("late/level.txt", "1");
    EXPECT_TRUE(started(before + 1)) << tarn->Out() << tarn->Err();
    EXPECT_EQ(Count(tarn->Err(), "warning: "), 1u) << tarn->Err();
}

// The value Init receives comes from the last run whose Init succeeded: a
// failed Init or a syntax error between two good saves does not lose it,
// and F5 in the error view starts afresh with none.
TEST_F(ReloadingTest, KeptValuesSurviveBrokenSavesAndF5StartsAfresh)
{
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const auto version = [](int n, bool initFails) {
        return "local n = " + std::to_string(n) +
               "\nfunction Init(kept) Tarn.Debug('v' .. n .. ' kept ' .. tostring(kept and kept.n))" +
               (initFails ? " error('broken ' .. n)" : "") + " end\nfunction Reloading() return { n = n } end\n" +
               quietLoop;
    };
    const auto failed = [&](const std::string& text) {
        return tarn->WaitForError([&](const std::string& err) { return err.find(text) != std::string::npos; },
                                  patience);
    };
    ASSERT_TRUE(Start(version(1, false), "v1 kept nil", {{"DISPLAY", display.Name()}})) << tarn->Err();
    ASSERT_TRUE(Next(version(2, true), "v2 kept 1")) << tarn->Out();
    ASSERT_TRUE(failed("broken 2")) << tarn->Err();
    Save(game, "main.lua", "function Init(\n");
    ASSERT_TRUE(failed("main.lua:2:")) << tarn->Err();
    // Neither the failed Init nor the script that did not load handed on
    // anything of its own: the value of the last good run arrives.
    ASSERT_TRUE(Next(version(4, false), "v4 kept 1")) << tarn->Out() << tarn->Err();
    ASSERT_TRUE(Next(version(5, true), "v5 kept 4")) << tarn->Out();
    ASSERT_TRUE(failed("broken 5")) << tarn->Err();
    // F5 in the error view: the same script again, afresh.
    const std::string window = display.FindWindow("^Tarn$");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(display.XDoTool({"key", "F5"}));
    ASSERT_TRUE(Printed("v5 kept nil")) << tarn->Out() << tarn->Err();
    ASSERT_TRUE(Next(version(6, false), "v6 kept nil")) << tarn->Out();
    ASSERT_TRUE(Next(version(7, false), "v7 kept 6")) << tarn->Out();
    ASSERT_TRUE(display.CloseWindow(window));
    EXPECT_EQ(tarn->Wait(patience), 0);
}

// No traceback line carries an address, however many reloads came before,
// also for the runtime's built-in functions (an error inside coroutine.wrap).
TEST_F(ReloadingTest, TracebacksCarryNoAddressesAfterManyReloads)
{
    const auto version = [](int n) {
        return "local n = " + std::to_string(n) +
               "\nfunction Init() Tarn.Debug('v' .. n) end\n"
               "function Update() coroutine.wrap(function() error('inside ' .. n) end)() end\n"
               "function Draw() end\n";
    };
    ASSERT_TRUE(Start(version(1), "v1")) << tarn->Err();
    for (int n = 2; n <= 12; ++n) {
        ASSERT_TRUE(tarn->WaitForError(
            [&](const std::string& err) { return err.find("inside " + std::to_string(n - 1)) != std::string::npos; },
            patience))
            << tarn->Err();
        ASSERT_TRUE(Next(version(n), "v" + std::to_string(n))) << tarn->Out();
    }
    ASSERT_TRUE(tarn->WaitForError([&](const std::string& err) { return err.find("inside 12") != std::string::npos; },
                                   patience));
    const std::string err = tarn->Err();
    EXPECT_EQ(err.find("0x"), std::string::npos) << err;
    EXPECT_NE(err.find("stack traceback:"), std::string::npos) << err;
}

}  // namespace
