// The real binary under hostile calls: tables of wrong values, bad files and
// calls out of order, per module. Every row must give a neutral result or a
// Lua error, and the game must end cleanly: no signal, no sanitizer report.
// Many rows share one game run, so the suite stays quick.

#include "Support/ArchiveBuilder.h"
#include "Support/Screenshot.h"
#include "Support/SoundFiles.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// check(name, want, f, ...) calls f(...) protected. want: 'error' (a Lua
// error is required), 'any' (a result or a Lua error), a function (the
// result must satisfy it) or a value (the result must equal it). Rows that
// fail print "FAIL"; the script ends with "rows done".
const char* const rowRunner = R"(
local failures = 0
function check(name, want, f, ...)
  local ok, got = pcall(f, ...)
  local fine
  if want == 'error' then fine = not ok
  elseif want == 'any' then fine = true
  elseif not ok then fine = false
  elseif type(want) == 'function' then fine = want(got)
  else fine = got == want end
  if not fine then
    failures = failures + 1
    Tarn.Debug('FAIL ' .. name .. ': ' .. tostring(ok) .. ' ' .. tostring(got))
  end
end
function positive(value) return type(value) == 'number' and value > 0 end
function finish() Tarn.Debug('rows done, ' .. failures .. ' failed') end
huge, nan, big, small = math.huge, 0 / 0, 2 ^ 31 - 1, -2 ^ 31
)";

// Reads the whole file as bytes in 4096-byte chunks until fread returns 0, which covers both end
// of file and a read error. A file that cannot be opened gives an empty string, so a failed write
// in the fixture turns every derived picture into an empty one rather than stopping the test.
std::string ReadAll(const std::filesystem::path& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

// Each test gets a fresh TempFolder filled by the constructor with good and hostile files; the
// game runs with that folder as its directory, so scripts name the files by relative path.
class MisuseTest : public ::testing::Test {
protected:
    MisuseTest()
    {
        // Good, empty, garbage, truncated and oversized pictures.
        const std::vector<unsigned char> pixels(16 * 16 * 4, 200);
        // A real 16 x 16 RGBA picture, every byte 200, with a row stride of 16 * 4 bytes; the
        // other picture variants are cut from its bytes.
        stbi_write_png((game.Path() / "pic.png").c_str(), 16, 16, 4, pixels.data(), 16 * 4);
        const std::string png = ReadAll(game.Path() / "pic.png");
        game.Write("empty.png", "");
        game.Write("garbage.png", "this is not a picture at all");
        // With the layout stbi_write_png uses (8-byte signature, then a 25-byte IHDR chunk), 45
        // bytes keep the header but stop a few bytes into the image data chunk.
        game.Write("truncated.png", png.substr(0, 45));
        // A valid small file whose header declares 16000 x 16000 pixels.
        std::string bomb = png;
        // In a PNG the 8-byte signature is followed by the IHDR length and type, 4 bytes each, so
        // offsets 16 to 23 hold the big-endian width and height; only those fields change and the
        // pixel data stays small.
        bomb.replace(16, 8, std::string("\0\0\x3e\x80\0\0\x3e\x80", 8));
        game.Write("bomb.png", bomb);
        const std::vector<unsigned char> row(100000, 255);
        // One row, one grey channel, 100000 pixels wide, so the stride equals the width.
        stbi_write_png((game.Path() / "wide.png").c_str(), 100000, 1, 1, row.data(), 100000);
        // Files that are no data files at all.
        mkfifo((game.Path() / "pipe.png").c_str(), 0600);
        mkfifo((game.Path() / "pipe.pak").c_str(), 0600);
        // The relative target "loop" resolves inside the link's own folder, so the link points at
        // itself and every attempt to follow it fails.
        std::filesystem::create_symlink("loop", game.Path() / "loop");
        // A folder with a picture's name, for the row that requires LoadImage on it to raise an
        // error.
        std::filesystem::create_directories(game.Path() / "folder.png");
        // Archives.
        const std::string archive = ArchiveBuilder("TARN").Add("packed/pic.png", png).Build();
        game.Write("good.pak", archive);
        // Dropping the last 10 bytes leaves a file that starts like the good archive but ends
        // early.
        game.Write("truncated.pak", archive.substr(0, archive.size() - 10));
        game.Write("empty.pak", "");
        game.Write("garbage.pak", std::string(300, '\xff'));
    }

    // Runs main.lua (the row runner, then body) for a few frames.
    void Play(const std::string& body, int frames = 3)
    {
        game.Write("main.lua", std::string(rowRunner) + body);
        // --exit-on-error makes a script error end the run, and --frames bounds it; the row runner
        // goes first in main.lua, so check and finish exist as globals before the body runs.
        const TarnResult r = RunTarn({"--frames", std::to_string(frames), "--exit-on-error"}, game.Path().string());
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
        // Needs the exact count line, so the body must reach finish(); a script that stops early
        // fails here even with no FAIL line.
        EXPECT_NE(r.out.find("rows done, 0 failed"), std::string::npos) << r.out << r.err;
        // "runtime error" is how the undefined-behaviour sanitizer starts its reports; none of
        // these texts may appear anywhere in the error stream.
        for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer", "PANIC"})
            EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
    }

    // Holds every file the fixture and the tests write; Path() is both where files go and the
    // working folder of the run.
    TempFolder game;
};

// Rows run once in Init and then in each of the first two Draw calls, so drawing is tried both
// outside and inside a frame. finish() at frame 2 leaves one more frame of the default 3, so
// leftover scale, rotation, colour and clipping from draws() stay in force while the run continues
// and shuts down. Failed loads and sizes must give 0; the zero byte row expects 0, so a name cut
// at the zero byte must not load pic.png. {16, 0} is one past the 16-pixel width.
TEST_F(MisuseTest, GraphicsImages)
{
    Play(R"(
local G = Tarn.Graphics
local image, gone
local function images()
  image = G:LoadImage('pic.png')
  check('LoadImage a picture', positive, G.LoadImage, G, 'pic.png')
  for _, path in ipairs({'empty.png', 'garbage.png', 'truncated.png', 'bomb.png', 'wide.png', 'pipe.png',
                         'loop', 'missing.png', 'pic.png\0.txt', '\0', string.rep('x/', 40000)}) do
    check('LoadImage ' .. path:sub(1, 20), 0, G.LoadImage, G, path)
  end
  check('LoadImage a folder', 'error', G.LoadImage, G, 'folder.png')
  check('SetIcon a pipe', 'any', G.SetIcon, G, 'pipe.png')
  for _, size in ipairs({{0, 0}, {-1, 5}, {big, 1}, {1, big}, {big, big}, {huge, huge}, {nan, nan},
                         {small, small}, {100000, 1}}) do
    check('CreateImage ' .. size[1] .. ' x ' .. size[2], 0, G.CreateImage, G, size[1], size[2])
  end
  for _, at in ipairs({{huge, 0}, {0, huge}, {big, big}, {small, 0}, {nan, nan}, {16, 0}, {0, 16},
                       {1e300, -1e300}, {-huge, -huge}}) do
    check('SetImagePixel ' .. at[1] .. ', ' .. at[2], 'any', G.SetImagePixel, G, image, at[1], at[2])
  end
  check('GetImageWidth', 16, G.GetImageWidth, G, image)
  gone = G:CreateImage(4, 4)
  G:DeleteImage(gone)
  check('DeleteImage twice', 'any', G.DeleteImage, G, gone)
  check('DeleteImage 0', 'any', G.DeleteImage, G, 0)
  check('DeleteImage huge', 'any', G.DeleteImage, G, huge)
  check('width after delete', 0, G.GetImageWidth, G, gone)
  check('pixel after delete', 'any', G.SetImagePixel, G, gone, 0, 0)
end

local function draws()
  local values = {huge, -huge, nan, big, small, 1e300}
  for _, v in ipairs(values) do
    check('DrawImage at ' .. v, 'any', G.DrawImage, G, image, v, v)
    check('DrawParallax ' .. v, 'any', G.DrawParallax, G, image, v, v, v, v, v, v)
    check('DrawQuad ' .. v, 'any', G.DrawQuad, G, image, v, v, v, 0, 0, v, v, v)
    check('DrawRectangle ' .. v, 'any', G.DrawRectangle, G, v, v, v, v, true)
    check('DrawRectangle outline ' .. v, 'any', G.DrawRectangle, G, 0, 0, v, v, false)
    check('DrawLine ' .. v, 'any', G.DrawLine, G, v, v, -v, -v)
    check('DrawTransition ' .. v, 'any', G.DrawTransition, G, image, v)
    G:SetScale(v, v)
    check('DrawImage scaled by ' .. v, 'any', G.DrawImage, G, image, 10, 10)
    G:SetScale(v, 1)
    G:SetRotation(v)
    check('DrawImage turned by ' .. v, 'any', G.DrawImage, G, image, v, 10)
    G:SetColor(v, v, v, v)
    G:SetClipping(0, 0, v, 1)
    check('DrawImage clipped to ' .. v, 'any', G.DrawImage, G, image, 0, 0)
    G:SetClipping(v, v, v, v)
    G:SetScale(2, v)
    check('DrawImage clipped and scaled ' .. v, 'any', G.DrawImage, G, image, v, 0)
  end
  check('DrawImage deleted', 'any', G.DrawImage, G, gone, 0, 0)
  check('DrawImage wrong type', 'error', G.DrawImage, G, 'pic.png', 0, 0)
end

function Init()
  images()
  draws()
end
function Update() end
local frame = 0
function Draw()
  frame = frame + 1
  draws()
  if frame == 2 then finish() end
end
)");
}

// rows() runs in Init and in two Draw calls and ends with one PushTransform, a canvas target, a
// scissor, a blend mode and Scale(0, 0) left in place. The next call pushes 64 times outside
// check, so it only works if the engine drops the leftover push between Init and Draw and at each
// frame's end; otherwise a push inside the loop would raise an error and end the run. canvas and
// other are created once and reused. Row 32 is one past the last row of the 32-pixel canvas, so
// every GetImagePixel there must raise an error.
TEST_F(MisuseTest, GraphicsFrameState)
{
    Play(R"(
local G = Tarn.Graphics
local canvas, other, gone
local values = {huge, -huge, nan, big, small, 1e300, -1e300, 0}
local function rows()
  canvas = canvas or G:CreateImage(32, 32)
  other = other or G:CreateImage(8, 8)
  for _, v in ipairs(values) do
    check('Translate ' .. v, 'any', G.Translate, G, v, v)
    check('Rotate ' .. v, 'any', G.Rotate, G, v)
    check('Scale ' .. v, 'any', G.Scale, G, v, v)
    check('ToScreen ' .. v, 'any', G.ToScreen, G, v, v)
    check('ToWorld ' .. v, 'any', G.ToWorld, G, v, v)
    check('DrawImage under ' .. v, 'any', G.DrawImage, G, other, 1, 1)
    check('DrawText under ' .. v, 'any', G.DrawText, G, 'text', 1, 1, 0)
    check('DrawCircle under ' .. v, 'any', G.DrawCircle, G, 1, 1, 5, false)
    G:ResetTransform()
    check('SetOrigin ' .. v, 'any', G.SetOrigin, G, v, v)
    check('DrawImage with origin ' .. v, 'any', G.DrawImage, G, other, 0, 0)
    check('SetScissor ' .. v, 'any', G.SetScissor, G, v, v, v, v)
    check('Clear ' .. v, 'any', G.Clear, G, v, v, v, v)
    check('GetImagePixel ' .. v, 'error', G.GetImagePixel, G, canvas, v, 32)
    check('DrawEllipse ' .. v, 'any', G.DrawEllipse, G, v, 1, v, v, true)
    check('DrawArc ' .. v, 'any', G.DrawArc, G, 1, 1, v, v, -v, v ~= v)
    check('DrawArc huge span ' .. v, 'any', G.DrawArc, G, 100, 100, 50, 0, v, false)
    check('DrawLines ' .. v, 'any', G.DrawLines, G, v, 0, 0, v, v, v)
    G:SetLineWidth(1e30)
    check('wide DrawLines ' .. v, 'any', G.DrawLines, G, 0, 0, 100, v, 200, 0)
    check('SetTarget ' .. v, 'error', G.SetTarget, G, v)
  end
  G:ClearScissor()
  for i = 1, 64 do G:PushTransform() end
  check('PushTransform past the limit', 'error', G.PushTransform, G)
  for i = 1, 64 do G:PopTransform() end
  check('PopTransform on empty', 'error', G.PopTransform, G)
  for _, mode in ipairs({'', 'ALPHA', 'add\0', string.rep('a', 100000)}) do
    check('SetBlendMode ' .. mode:sub(1, 10), 'error', G.SetBlendMode, G, mode)
  end
  check('SetBlendMode number', 'error', G.SetBlendMode, G, 1)
  check('SetScissor negative', 'error', G.SetScissor, G, 0, 0, -1, 5)
  -- Drawing into images: itself, deleted ones, switching, reading while drawing.
  G:SetTarget(canvas)
  check('DrawImage into itself', 'error', G.DrawImage, G, canvas, 0, 0)
  check('DrawParallax into itself', 'error', G.DrawParallax, G, canvas, 0, 0, 5, 5, 0, 0)
  check('DrawTransition into itself', 'error', G.DrawTransition, G, canvas, 0.5)
  check('another target', 'any', G.SetTarget, G, other)
  check('read it while drawing', 'any', G.GetImagePixel, G, other, 7, 7)
  gone = G:CreateImage(4, 4)
  G:SetTarget(gone)
  G:DeleteImage(gone)
  check('draw after deleting the target', 'any', G.DrawRectangle, G, 0, 0, 5, 5, true)
  check('SetTarget deleted', 'error', G.SetTarget, G, gone)
  check('GetImagePixel deleted', 'error', G.GetImagePixel, G, gone, 0, 0)
  check('ResetTarget twice', 'any', G.ResetTarget, G)
  check('ResetTarget again', 'any', G.ResetTarget, G)
  check('SetDefaultFiltering', 'any', G.SetDefaultFiltering, G, false)
  check('CreateImage sharp', positive, G.CreateImage, G, 2, 2)
  G:SetDefaultFiltering(true)
  check('SetDefaultFiltering number', 'error', G.SetDefaultFiltering, G, 1)
  check('DrawLines few', 'error', G.DrawLines, G, 1, 2)
  check('DrawLines odd', 'error', G.DrawLines, G, 1, 2, 3, 4, 5)
  check('DrawLines string', 'error', G.DrawLines, G, 1, 2, '3', 4)
  -- Left set for the frame's end to undo.
  G:SetTarget(canvas)
  G:SetScissor(1, 1, 2, 2)
  G:SetBlendMode('multiply')
  G:PushTransform()
  G:Scale(0, 0)
end

function Init() rows() end
function Update() end
local frame = 0
function Draw()
  frame = frame + 1
  rows()
  if frame == 2 then finish() end
end
)");
}

// One frame: the rows run in Init and finish() in the first Draw.
TEST_F(MisuseTest, IO)
{
    // data holds one real file and, on the next line, a self-pointing link, so the listing rows
    // can require that the link appears as neither file nor folder.
    game.Write("data/a.txt", "a");
    std::filesystem::create_symlink("loop", game.Path() / "data" / "loop");
    // The 2000 repeated adds of good.pak must leave a single entry under packed/, and pic.png must
    // still load from disk. The /proc row relies on ReadFile reading to the end instead of
    // trusting a size of 0.
    Play(R"(
local io_, G = Tarn.IO, Tarn.Graphics
function Init()
  for _, path in ipairs({'pipe.pak', 'empty.pak', 'garbage.pak', 'truncated.pak', 'missing.pak', 'loop',
                         'folder.png', 'good.pak\0x', string.rep('y/', 40000)}) do
    check('AddArchive ' .. path:sub(1, 20), 'any', io_.AddArchive, io_, path)
  end
  -- Adding one archive again and again changes nothing: one open file, one
  -- listing, and disk loads still work after.
  for i = 1, 2000 do io_:AddArchive('good.pak') end
  check('disk load after many adds', positive, G.LoadImage, G, 'pic.png')
  check('archive load after many adds', positive, G.LoadImage, G, 'packed/pic.png')
  check('listing after many adds', function(t) return #t == 1 end, io_.GetFiles, io_, 'packed/')
  -- A file whose size reads as 0 is read to its end.
  check('ReadFile of /proc', function(s) return s:find('VmRSS:', 1, true) ~= nil end, io_.ReadFile, io_,
        '/proc/self/status')
  check('Exists pipe', true, io_.Exists, io_, 'pipe.png')
  check('Exists loop', false, io_.Exists, io_, 'loop')
  check('Exists zero byte', false, io_.Exists, io_, 'pic.png\0')
  check('Exists long', false, io_.Exists, io_, string.rep('z', 100000))
  check('GetFiles with a loop inside', function(t) return #t == 1 and t[1] == 'a.txt' end,
        io_.GetFiles, io_, 'data')
  check('GetFolders with a loop inside', function(t) return #t == 0 end, io_.GetFolders, io_, 'data')
  check('GetFiles root', function(t) return #t > 5 end, io_.GetFiles, io_, '.')
  check('GetFiles of a pipe', 'any', io_.GetFiles, io_, 'pipe.png')
  check('GetFiles of a loop', 'any', io_.GetFiles, io_, 'loop')
  check('GetFiles zero byte', function(t) return #t == 0 end, io_.GetFiles, io_, 'data\0')
  check('GetFolders long', 'any', io_.GetFolders, io_, string.rep('w/', 40000))
  check('GetName empty', '', io_.GetName, io_, '')
  check('GetExtension zero bytes', '\0', io_.GetExtension, io_, 'a.\0')
  check('AddArchive number', 'error', io_.AddArchive, io_, {})
end
function Update() end
function Draw() finish() end
)",
         1);
}

// The first sizes must all be refused, although 46340 x 46340 = 2147395600 still fits in big
// (2147483647), so the rows need a bound below the int range. After each accepted odd size,
// pathfinding on the empty map must still return a positive id. A deleted path reads as found with
// an empty path. The last path is left running, so shutdown has to handle a search in progress.
TEST_F(MisuseTest, AI)
{
    Play(R"(
local ai = Tarn.AI
local running
function Init()
  for _, size in ipairs({{46340, 46340}, {big, 1}, {1, big}, {huge, huge}, {46339, 46339}}) do
    check('SetMapSize ' .. size[1] .. ' x ' .. size[2], 'error', ai.SetMapSize, ai, size[1], size[2])
  end
  for _, size in ipairs({{-huge, -huge}, {nan, nan}, {small, small}, {0, big}}) do
    check('SetMapSize ' .. size[1] .. ' x ' .. size[2], 'any', ai.SetMapSize, ai, size[1], size[2])
    check('path on an empty map ' .. size[1], positive, ai.BeginPathfinding, ai, 0, 0, huge, huge)
  end
  ai:SetMapSize(64, 64)
  for _, v in ipairs({huge, -huge, nan, big, small}) do
    check('SetMapTile ' .. v, 'any', ai.SetMapTile, ai, v, v, true)
    check('GetNearestTiles ' .. v, 'any', ai.GetNearestTiles, ai, v, v, 3)
    check('GetNearestTiles radius ' .. v, 'any', ai.GetNearestTiles, ai, 5, 5, v)
    check('BeginPathfinding ' .. v, positive, ai.BeginPathfinding, ai, v, v, -v, -v)
  end
  ai:ProcessMapGroups()
  local id = ai:BeginPathfinding(0, 0, 63, 63)
  ai:DeletePath(id)
  check('DeletePath twice', 'any', ai.DeletePath, ai, id)
  check('IsPathFound after delete', true, ai.IsPathFound, ai, id)
  check('GetPath after delete', function(t) return #t == 0 end, ai.GetPath, ai, id)
  check('DeletePath unknown', 'any', ai.DeletePath, ai, huge)
  check('DeleteAllPaths', 'any', ai.DeleteAllPaths, ai)
  check('DeleteAllPaths again', 'any', ai.DeleteAllPaths, ai)
  -- Left running at exit: shutdown cancels and joins it.
  running = ai:BeginPathfinding(0, 0, 63, 63)
end
function Update() end
function Draw() finish() end
)",
         1);
}

TEST_F(MisuseTest, WindowTextAndLifecycle)
{
    // 4000 bytes that are no font, for the row that requires LoadFont to return 0.
    game.Write("font.ttf", std::string(4000, 'F'));
    // kept is a global, so its finalizer runs only when the state closes at shutdown; the 50
    // unreferenced proxies and the one Update makes each frame are freed by collection during the
    // run. newproxy is a Lua 5.1 and LuaJIT function. The SetWindow call after the odd window rows
    // returns to a normal 320 x 200 window before fonts and text are tried.
    Play(R"(
local G = Tarn.Graphics
-- Finalizers that call the engine, run during collection and while the state
-- closes at shutdown (the window is already gone then).
local function haunt()
  local ghost = newproxy(true)
  getmetatable(ghost).__gc = function()
    G:DrawImage(1, 0, 0)
    G:DrawText('gone', 0, 0, 0)
    G:LoadImage('pic.png')
    G:SetColor(1, 2, 3, 4)
    G:GetTextWidth('x', 0)
  end
  return ghost
end
kept = haunt()
function Init()
  for _, size in ipairs({{huge, huge}, {nan, nan}, {-huge, 5}, {0, 0}, {big, 1}}) do
    check('Resize ' .. size[1], 'any', G.Resize, G, size[1], size[2])
  end
  check('SetWindow zero', 'any', G.SetWindow, G, 'a\0b', 0, 0, false)
  check('SetWindow fullscreen odd', 'any', G.SetWindow, G, '', 7, 3, true)
  check('SetFullscreen off', 'any', G.SetFullscreen, G, false)
  check('Rename zero bytes', 'any', G.Rename, G, '\0\0')
  for _, s in ipairs({nan, -huge, -1, 0}) do check('Sleep ' .. s, 'any', G.Sleep, G, s) end
  G:SetWindow('Back', 320, 200, false)
  for _, path in ipairs({'font.ttf', 'empty.png', 'pipe.png', 'loop', 'missing.ttf', 'pic.png\0'}) do
    check('LoadFont ' .. path, 0, G.LoadFont, G, path, 20)
  end
  for _, size in ipairs({-1, small, nan, -huge}) do
    check('LoadFont size ' .. size, 0, G.LoadFont, G, 'font.ttf', size)
  end
  for _, v in ipairs({huge, -huge, nan, big, small}) do
    check('DrawText at ' .. v, 'any', G.DrawText, G, 'text\n\tmore', v, v, 0)
    check('DrawText font ' .. v, 'any', G.DrawText, G, 'text', 0, 0, v)
    check('GetTextWidth font ' .. v, 'any', G.GetTextWidth, G, 'text', v)
    G:SetScale(v, v)
    check('DrawText scaled ' .. v, 'any', G.DrawText, G, string.rep('W', 100), 0, 0, 0)
  end
  check('DrawText long', 'any', G.DrawText, G, string.rep('\233\n\t', 100000), 0, 0, 0)
  check('DeleteFont twice', 'any', function() G:DeleteFont(7) G:DeleteFont(7) end)
  for i = 1, 50 do haunt() end
  collectgarbage()
end
function Update() haunt() end
local frame = 0
function Draw()
  frame = frame + 1
  if frame == 2 then finish() end
end
)");
}

// One frame: each hostile sound must load as 0; those flagged refusedAsMusic are also played as
// music, and the music duration must then read 0.
TEST_F(MisuseTest, SoundAndMusicBombs)
{
    std::string names;
    for (const HostileSound& sound : HostileSoundFiles()) {
        game.Write(sound.name, sound.bytes);
        // Names go unescaped into single-quoted Lua strings, so a name with a quote or backslash
        // would break the generated script rather than test the engine.
        names += "{'" + sound.name + "', " + (sound.refusedAsMusic ? "true" : "false") + "}, ";
    }
    Play("local files = {" + names + R"(}
local A = Tarn.Audio
function Init()
  for _, file in ipairs(files) do
    check('LoadSound ' .. file[1], 0, A.LoadSound, A, file[1])
    if file[2] then
      A:PlayMusic(file[1], true)
      check('music of ' .. file[1], 0, A.GetMusicDuration, A)
    end
  end
end
function Update() end
function Draw() finish() end
)",
         1);
}

// Text at the largest font sizes, with thousands of line feeds and tabs, and
// scaled past the int range: measures stay within it and never go negative.
TEST_F(MisuseTest, TextPastTheIntRange)
{
    // A real font, so the huge size below actually loads and the measures come from real glyphs.
    game.Write("font.ttf", ReadAll(TARN_TEST_FONT));
    // 2200 lines at a size of 2400000 come to about 5.28e9 if each line is at least the font size
    // tall, past big, so the height row requires the result to stop at big.
    Play(R"(
local G = Tarn.Graphics
function Init()
  local font = G:LoadFont('font.ttf', 2400000)
  check('LoadFont huge', positive, function() return font end)
  local feeds, tabs = string.rep('\n', 2200), string.rep('\t', 1100)
  check('height of line feeds', big, G.GetTextHeight, G, feeds, font)
  check('width of tabs', function(w) return w >= 0 end, G.GetTextWidth, G, tabs, font)
  check('width of tabs and text', function(w) return w >= 0 end, G.GetTextWidth, G, 'a' .. tabs .. 'W', font)
  check('DrawText line feeds', 'any', G.DrawText, G, feeds .. 'x', 0, 0, font)
  check('DrawText tabs', 'any', G.DrawText, G, tabs .. 'x', 0, 0, font)
  for _, scale in ipairs({1e10, -1e10, 1e30}) do
    G:SetScale(scale, 1)
    check('DrawText scaled ' .. scale, 'any', G.DrawText, G, 'scaled', 10, 10, 0)
    G:SetScale(1, scale)
    check('DrawText tall ' .. scale, 'any', G.DrawText, G, 'scaled', 10, 10, font)
  end
end
function Update() end
function Draw() finish() end
)",
         1);
}

// Line widths past what a float holds draw at the driver's widest, exactly
// as a width just past that does; 0, negative and NaN widths are Lua errors.
TEST_F(MisuseTest, LineWidthsPastTheDriversWidest)
{
    // Written by hand instead of through Play, because this run also needs a screenshot.
    game.Write("main.lua", std::string(rowRunner) + R"(
local G = Tarn.Graphics
function Init()
  for _, w in ipairs({0, -1, -huge, nan, -1e300}) do check('SetLineWidth ' .. w, 'error', G.SetLineWidth, G, w) end
  for _, w in ipairs({1e300, huge, 1e30, 2^31}) do check('SetLineWidth ' .. w, nil, G.SetLineWidth, G, w) end
end
function Update() end
function Draw()
  G:SetLineWidth(1e300) G:SetColor(255, 0, 0, 255) G:DrawLine(100, 300, 300, 300)
  G:SetLineWidth(huge) G:SetColor(0, 0, 255, 255) G:DrawLine(350, 300, 450, 300)
  G:SetLineWidth(1e6) G:SetColor(0, 255, 0, 255) G:DrawLine(500, 300, 700, 300)
  finish()
end
)");
    // Runs one frame and saves a screenshot of it.
    const TarnResult r =
        RunTarn({"--frames", "1", "--exit-on-error", "--screenshot", "shot.png"}, game.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // Exact output: no FAIL line, and nothing else printed to standard output.
    EXPECT_EQ(r.out, "rows done, 0 failed\n");
    const Screenshot shot = ReadPng((game.Path() / "shot.png").string());
    ASSERT_EQ(shot.height, 600);
    // How many rows of the column x show the colour (channel at 255).
    const auto thickness = [&shot](int x, int channel) {
        int rows = 0;
        for (int y = 0; y < shot.height; ++y) rows += shot.At(x, y)[channel] == 255;
        return rows;
    };
    // x = 600 crosses only the green line (500 to 700), drawn at width 1e6, and channel 1 is
    // green; the red (x = 200) and blue (x = 400) lines must come out just as thick.
    const int widest = thickness(600, 1);
    // More than 4 rows shows the width was applied and not dropped to a thin line.
    EXPECT_GT(widest, 4);
    EXPECT_EQ(thickness(200, 0), widest);
    EXPECT_EQ(thickness(400, 2), widest);
}

// Small images made, drawn and deleted by the thousand every frame: the
// shared pages are reused, so the resident memory stays flat (before, its
// peak passed 3 GB, and the run took 15 times as long). The script reads its
// own resident size from /proc, whose files state a size of 0.
TEST_F(MisuseTest, ImageChurnKeepsMemoryFlat)
{
    // Each frame creates, draws and deletes 1000 images one at a time, then holds 1000 at once
    // before deleting them. At frame 25, VmHWM (peak resident) minus VmRSS at Init is printed in
    // megabytes, the kilobytes divided by 1024.
    game.Write("main.lua", R"(
local G = Tarn.Graphics
local frame, first = 0
local function kilobytes(field)
  return tonumber(Tarn.IO:ReadFile('/proc/self/status'):match(field .. ':%s*(%d+)'))
end
function Init() first = kilobytes('VmRSS') end
function Update() end
function Draw()
  frame = frame + 1
  for i = 1, 1000 do
    local image = G:CreateImage(64, 64)
    G:DrawImage(image, i % 700, frame)
    G:DeleteImage(image)
  end
  local kept = {}
  for i = 1, 1000 do kept[i] = G:CreateImage(64, 64) G:DrawImage(kept[i], i % 700, 0) end
  for i = 1, 1000 do G:DeleteImage(kept[i]) end
  if frame == 25 then Tarn.Debug('grew ' .. math.floor((kilobytes('VmHWM') - first) / 1024)) end
end
)");
    std::map<std::string, std::string> environment;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine (256 MB) before reusing it: a small one here.
    const char* options = std::getenv("ASAN_OPTIONS");
    // Appends to any options already set; with none set, the leading colon just gives an empty
    // first entry.
    environment["ASAN_OPTIONS"] = std::string(options != nullptr ? options : "") + ":quarantine_size_mb=16";
#endif
    const TarnResult r = RunTarn({"--frames", "25", "--exit-on-error"}, game.Path().string(), environment);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int grewMegabytes = -1;
    // sscanf needs "grew" at the very start of the output, so the script must print nothing before
    // that line.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "grew %d", &grewMegabytes), 1) << r.out;
    // The peak may grow by less than 300 MB over the 25 frames.
    EXPECT_LT(grewMegabytes, 300);
}

// A 30 MB failure text: the error screen shows a screenful of it, at the
// cost of a screenful each frame. Before, each frame laid out all of it
// (gigabytes, seconds a frame) and a memory limit ended the run with
// std::bad_alloc. The limit here is what a small failure needs plus 700 MB.
TEST_F(MisuseTest, HugeFailureTextOnTheErrorScreen)
{
    // Prints its own VmPeak in kilobytes and then fails with a short text, measuring what a small
    // failure needs.
    game.Write("small.lua", R"(
function Init() Tarn.Debug(Tarn.IO:ReadFile('/proc/self/status'):match('VmPeak:%s*(%d+)')) error('small') end)");
    // Without --exit-on-error the error screen is shown and the run still ends after its frames
    // with code 0.
    const TarnResult small = RunTarn({"--frames", "2", "small.lua"}, game.Path().string());
    ASSERT_EQ(small.exitCode, 0) << small.err;
    long peakKilobytes = 0;
    ASSERT_EQ(std::sscanf(small.out.c_str(), "%ld", &peakKilobytes), 1) << small.out;

    // 30 * 1024 * 1024 = 31457280 bytes of error text.
    game.Write("huge.lua", "function Init() error(string.rep('x', 30 * 1024 * 1024)) end");
    const std::string run = TARN_BINARY + std::string(" --frames 20 --screenshot shot.png huge.lua");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space: no limit.
    const std::string limited = "exec " + run;
#else
    // ulimit -v counts kilobytes, so 700 * 1024 adds 700 MB to the measured peak; exec replaces
    // the shell, so the exit code and streams are the game's own.
    const std::string limited = "ulimit -v " + std::to_string(peakKilobytes + 700 * 1024) + " && exec " + run;
#endif
    const TarnResult huge = RunProgram("/bin/sh", {"-c", limited}, game.Path().string());
    // On failure only the last 300 characters of the error stream are printed, since the stream
    // holds the whole 30 MB text.
    EXPECT_EQ(huge.exitCode, 0) << huge.err.substr(huge.err.size() - std::min<std::size_t>(huge.err.size(), 300));
    EXPECT_EQ(huge.err.find("Unhandled exception"), std::string::npos);
    // 30u << 20 equals the 31457280-byte text, so the full message must reach the error stream
    // even though the screen shows only part of it.
    EXPECT_GT(huge.err.size(), 30u << 20) << "the whole text goes to the error stream";
    EXPECT_TRUE(std::filesystem::exists(game.Path() / "shot.png")) << "the screen was shown";
}

// More arguments than a Lua stack holds: a script error, as the standalone
// interpreter gives it; fewer all arrive.
TEST_F(MisuseTest, ThousandsOfArguments)
{
    // Prints both the vararg count of the main chunk and the length of the global arg table; the
    // two must agree.
    game.Write("main.lua", "local n = select('#', ...) function Init() Tarn.Debug(n .. ' ' .. #arg) end "
                           "function Update() end function Draw() end");
    std::vector<std::string> arguments = {"--frames", "1", "--exit-on-error", "main.lua"};
    // 7000 words after the script name are accepted, and each one arrives.
    arguments.resize(arguments.size() + 7000, "word");
    const TarnResult many = RunTarn(arguments, game.Path().string());
    EXPECT_EQ(many.exitCode, 0) << many.err;
    EXPECT_EQ(many.out, "7000 7000\n");
    // 10000 words fail before the script runs: exit code 2, the message on the error stream,
    // nothing on standard output.
    arguments.resize(arguments.size() + 3000, "word");
    const TarnResult tooMany = RunTarn(arguments, game.Path().string());
    EXPECT_EQ(tooMany.exitCode, 2);
    EXPECT_NE(tooMany.err.find("too many arguments to script"), std::string::npos) << tooMany.err;
    EXPECT_EQ(tooMany.out, "");
}

// A script path longer than the system allows is a missing script, not an
// engine failure.
TEST_F(MisuseTest, ScriptPathTooLong)
{
    // A 5004-byte file name; on Linux a single path component longer than 255 bytes cannot be
    // opened.
    const std::string name = std::string(5000, 'n') + ".lua";
    const TarnResult r = RunTarn({"--frames", "1", "--exit-on-error", name}, game.Path().string());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The whole error stream must be exactly this one line.
    EXPECT_EQ(r.err, name + " is missing\n");
}

}  // namespace
