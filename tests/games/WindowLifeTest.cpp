// The game's window through the real binary: the callbacks Resized, Focused
// and Quitting, driven by real X requests (xdotool and a close message, on
// an X server of the test's own) and replayed from a recording; the
// desktop's size and desktop fullscreen; a window set up again unchanged
// stays the same window.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool HasXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

bool Contains(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

// Reports every callback; R resizes from the script; the first close is
// refused (the game asks "save first?"), the second accepted.
constexpr const char* callbackGame = R"(
local G, I, K = Tarn.Graphics, Tarn.Input, Tarn.Keys
local asks = 0
function Init() Tarn.Debug("ready") end
function Resized(w, h) Tarn.Debug("resized " .. w .. " " .. h .. " " .. G:GetWidth() .. " " .. G:GetHeight()) end
function Focused(hasFocus) Tarn.Debug("focused " .. tostring(hasFocus)) end
function Quitting()
  asks = asks + 1
  Tarn.Debug("quitting " .. asks)
  return asks < 2
end
function Update()
  if I:IsReleased(K.R) then G:Resize(300, 200) Tarn.Debug("asked 300 200") end
  G:Sleep(0.002)
end
function Draw() end
)";

TEST(WindowLifeTest, CallbacksFollowThePlayerAndReplayAlike)
{
    if (!HasXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    TempFolder game;
    game.Write("main.lua", callbackGame);

    LiveProcess played(TARN_BINARY, {"--record", "session.txt", "--frames", "1000000"}, game.Path().string(),
                       {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(played.WaitForOutput([](const std::string& out) { return Contains(out, "ready"); }, 20s))
        << played.Err();
    const std::string window = display.FindWindow("^Tarn$");
    ASSERT_FALSE(window.empty()) << "no window named Tarn";
    const std::string root = display.XDoTool({"search", "--maxdepth", "0", "--name", ""}).value_or("");
    ASSERT_FALSE(root.empty());
    const auto await = [&](const std::string& line) {
        return played.WaitForOutput([&](const std::string& out) { return Contains(out, line); }, 20s);
    };
    const struct {
        std::vector<std::string> command;
        std::string seen;
    } steps[] = {
        {{"windowfocus", "--sync", window}, "focused true"},
        // The player's resize, then the script's own: both are news to the game.
        {{"windowsize", "--sync", window, "640", "480"}, "resized 640 480 640 480"},
        {{"key", "r"}, "resized 300 200 300 200"},
        // The keyboard's focus goes elsewhere and comes back.
        {{"windowfocus", root.substr(0, root.find('\n'))}, "focused false"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(display.XDoTool(step.command)) << step.command.front();
        ASSERT_TRUE(await(step.seen)) << step.seen << "\n" << played.Out();
    }
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(played.WaitForOutput(
        [](const std::string& out) { return out.rfind("focused true\n") > out.find("focused false\n"); }, 20s))
        << played.Out();
    // The first close is refused: the game goes on and still answers.
    ASSERT_TRUE(display.CloseWindow(window));
    ASSERT_TRUE(await("quitting 1")) << played.Out();
    ASSERT_TRUE(display.XDoTool({"windowsize", "--sync", window, "500", "400"}));
    ASSERT_TRUE(await("resized 500 400 500 400")) << played.Out();
    ASSERT_TRUE(display.CloseWindow(window));
    ASSERT_EQ(played.Wait(20s), 0) << played.Err();
    EXPECT_EQ(played.Err(), "");
    const std::string out = played.Out();
    EXPECT_TRUE(Contains(out, "quitting 2")) << out;
    // One call per change: the echo of the script's own resize is none.
    std::istringstream lines(out);
    int resizes = 0;
    for (std::string line; std::getline(lines, line);) resizes += line.rfind("resized ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(resizes, 3) << out;

    // With no X input at all, the recording calls the same callbacks in the
    // same order, the refused close and the accepted one included.
    const TarnResult replayed = RunTarn({"--replay", "session.txt"}, game.Path().string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(replayed.out, out);
}

// What a script may do inside the callbacks, and callbacks that raise.
TEST(WindowLifeTest, CallbacksTakeWhatScriptsDoInThem)
{
    const struct {
        const char* name;
        const char* script;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        // Resize inside Resized: one more call with the size it asked for, then calm.
        {"resize inside Resized",
         "local n = 0\n"
         "function Resized(w, h) n = n + 1 Tarn.Debug(w .. 'x' .. h) if n < 3 then Tarn.Graphics:Resize(w + 10, h) end "
         "end\n"
         "function Update() if n == 0 then Tarn.Graphics:Resize(100, 50) end end",
         0, "100x50\n110x50\n120x50\n", ""},
        // A raising callback is a script failure like any other.
        {"Resized raises",
         "function Resized() error('no room') end\n"
         "function Update() Tarn.Graphics:Resize(100, 50) end",
         2, "", "main.lua:1: no room"},
        // As with Update, a value that is not a function cannot be called.
        {"not a function", "Resized = 3\nfunction Update() Tarn.Graphics:Resize(100, 50) end", 2, "",
         "? attempt to call a number value"},
    };
    for (const auto& c : cases) {
        TempFolder game;
        game.Write("main.lua", std::string(c.script) + "\nfunction Init() end\nfunction Draw() end\n");
        const TarnResult result = RunTarn({"--frames", "20", "--exit-on-error"}, game.Path().string());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << c.name << "\n" << result.err;
    }
}

TEST(WindowLifeTest, QuittingDecidesAndScriptsCloseWithoutAsking)
{
    if (!HasXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const struct {
        const char* name;
        const char* script;
        int exitCode;
        const char* out;
    } cases[] = {
        // Close inside Quitting ends the game even though it answers true.
        {"Close inside Quitting", "function Quitting() Tarn.Debug('asked') Tarn.Graphics:Close() return true end", 0,
         "ready\nasked\n"},
        // A Quitting that raises shows the failure instead of closing; the
        // window closed on the error screen then just closes.
        {"Quitting raises", "function Quitting() error('unsaved') end", 0, "ready\n"},
        // The script's own Close is never asked about.
        {"script closes",
         "function Quitting() Tarn.Debug('asked') return true end\n"
         "function Update() if Tarn.Input:IsReleased(Tarn.Keys.Q) then Tarn.Graphics:Close() end end",
         0, "ready\n"},
    };
    for (const auto& c : cases) {
        TempFolder game;
        game.Write("main.lua", std::string("function Init() Tarn.Debug('ready') end\nfunction Draw() end\n"
                                           "function Update() Tarn.Graphics:Sleep(0.002) end\n") +
                                   c.script);
        LiveProcess run(TARN_BINARY, {"--frames", "1000000"}, game.Path().string(), {{"DISPLAY", display.Name()}});
        ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return Contains(out, "ready"); }, 20s)) << c.name;
        const std::string window = display.FindWindow("^Tarn$");
        ASSERT_FALSE(window.empty()) << c.name;
        if (std::string(c.name) == "script closes") {
            ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
            ASSERT_TRUE(display.XDoTool({"key", "q"}));
        } else {
            ASSERT_TRUE(display.CloseWindow(window));
        }
        if (std::string(c.name) == "Quitting raises") {
            ASSERT_TRUE(
                run.WaitForError([](const std::string& err) { return err.find("unsaved") != std::string::npos; }, 20s))
                << run.Err();
            ASSERT_TRUE(run.Running()) << "the error screen should stay until the window closes";
            ASSERT_TRUE(display.CloseWindow(window));
        }
        EXPECT_EQ(run.Wait(20s), c.exitCode) << c.name << "\n" << run.Err();
        EXPECT_EQ(run.Out(), c.out) << c.name;
    }
}

// "x,y WIDTHxHEIGHT" of the window, from xdotool.
std::string Placement(const PrivateDisplay& display, const std::string& window)
{
    std::istringstream lines(display.XDoTool({"getwindowgeometry", window}).value_or(""));
    std::string line, position, size;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "Position:") position = value;
        if (key == "Geometry:") size = value;
    }
    return position + " " + size;
}

TEST(WindowLifeTest, DesktopFullscreenCoversTheDesktopAndComesBack)
{
    if (!HasXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;  // 1024 x 768
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    TempFolder game;
    // D goes to desktop fullscreen, W back; the unchanged set-ups of every
    // frame keep the window as it is (the same X window, the same size).
    game.Write("main.lua", R"(
local G, I, K = Tarn.Graphics, Tarn.Input, Tarn.Keys
local desktop = false
function Init()
  G:SetWindow("Life", 640, 480, false)
  local w, h = G:GetDesktopSize()
  Tarn.Debug("desktop " .. w .. " " .. h)
end
function Resized(w, h) Tarn.Debug("resized " .. w .. " " .. h) end
function Update()
  if I:IsReleased(K.D) then G:SetDesktopFullscreen(true) G:SetDesktopFullscreen(true) desktop = true end
  if I:IsReleased(K.W) then G:SetDesktopFullscreen(false) desktop = false end
  if I:IsReleased(K.S) then Tarn.Debug("still") end
  if desktop then G:SetFullscreen(true) else G:SetWindow("Life", 640, 480, false) G:SetFullscreen(false) end
  G:Rename("Life") G:Resize(G:GetWidth(), G:GetHeight())
  G:Sleep(0.002)
end
function Draw() end
)");
    LiveProcess run(TARN_BINARY, {"--frames", "1000000"}, game.Path().string(), {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return Contains(out, "desktop 1024 768"); }, 20s))
        << run.Err();
    const std::string window = display.FindWindow("^Life$");
    ASSERT_FALSE(window.empty());
    const auto placedAt = [&](const std::string& id, const std::string& placement) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Placement(display, id) != placement && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return Placement(display, id) == placement;
    };
    ASSERT_TRUE(placedAt(window, "192,144 640x480")) << Placement(display, window);
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(display.XDoTool({"key", "d"}));
    ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return Contains(out, "resized 1024 768"); }, 20s))
        << run.Out() << run.Err();
    const std::string full = display.FindWindow("^Life$");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(placedAt(full, "0,0 1024x768")) << Placement(display, full);
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", full}));
    ASSERT_TRUE(display.XDoTool({"key", "w"}));
    ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return Contains(out, "resized 640 480"); }, 20s))
        << run.Out();
    const std::string back = display.FindWindow("^Life$");
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(placedAt(back, "192,144 640x480")) << Placement(display, back);
    // Set up again in every frame, unchanged: still the same window after
    // the frames that take a key press in and out.
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", back}));
    ASSERT_TRUE(display.XDoTool({"key", "s"}));
    ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return Contains(out, "still"); }, 20s)) << run.Out();
    EXPECT_EQ(display.FindWindow("^Life$"), back);
    ASSERT_TRUE(display.CloseWindow(back));
    EXPECT_EQ(run.Wait(20s), 0) << run.Err();
    EXPECT_EQ(run.Out(), "desktop 1024 768\nresized 1024 768\nresized 640 480\nstill\n");
}

TEST(WindowLifeTest, RelativeMouseHoldsTheCursorAndCountsItsMoves)
{
    if (!HasXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const PrivateDisplay display;  // 1024 x 768: the 800 x 600 window's middle is at 512, 384
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    TempFolder game;
    game.Write("main.lua", R"(
local I, K = Tarn.Input, Tarn.Keys
function Init() Tarn.Debug("ready") I:SetCursorVisible(false) I:SetCursorVisible(true) end
function Update()
  if I:IsReleased(K.R) then I:SetRelativeMouse(true) Tarn.Debug("relative") end
  if I:IsReleased(K.F) then I:SetRelativeMouse(false) Tarn.Debug("free") end
  local dx, dy = I:GetMouseDelta()
  if dx ~= 0 or dy ~= 0 then Tarn.Debug(dx .. " " .. dy .. " at " .. I:GetMouseX() .. " " .. I:GetMouseY()) end
  Tarn.Graphics:Sleep(0.002)
end
function Draw() end
)");
    LiveProcess played(TARN_BINARY, {"--record", "session.txt", "--frames", "1000000"}, game.Path().string(),
                       {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(played.WaitForOutput([](const std::string& out) { return Contains(out, "ready"); }, 20s))
        << played.Err();
    const std::string window = display.FindWindow("^Tarn$");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
    const struct {
        std::vector<std::string> command;
        std::string seen;
    } steps[] = {
        {{"mousemove", "--window", window, "100", "100"}, ""},
        // Free: the move between two positions.
        {{"mousemove", "--window", window, "130", "90"}, "30 -10 at 130 90"},
        {{"key", "r"}, "relative"},
        // Held: each move counts, the position stays, the cursor goes back
        // to the middle, and it never leaves the window.
        {{"mousemove_relative", "--", "10", "5"}, "10 5 at 130 90"},
        {{"mousemove_relative", "--", "-30", "0"}, "-30 0 at 130 90"},
        {{"mousemove_relative", "--", "0", "700"}, "0 299 at 130 90"},
        {{"key", "f"}, "free"},
        // Free again: the first position after the switch is no move.
        {{"mousemove", "--window", window, "200", "200"}, ""},
        {{"mousemove", "--window", window, "210", "180"}, "10 -20 at 210 180"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(display.XDoTool(step.command)) << step.command.front();
        if (!step.seen.empty()) {
            ASSERT_TRUE(played.WaitForOutput([&](const std::string& out) { return Contains(out, step.seen); }, 20s))
                << step.seen << "\n"
                << played.Out();
        }
        if (step.seen == "-30 0 at 130 90") {
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            std::string where;
            while ((where = display.XDoTool({"getmouselocation"}).value_or("")).rfind("x:512 y:384 ", 0) != 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            EXPECT_EQ(where.rfind("x:512 y:384 ", 0), 0u) << where;
        }
    }
    ASSERT_TRUE(display.CloseWindow(window));
    ASSERT_EQ(played.Wait(20s), 0) << played.Err();
    const std::string out = played.Out();
    EXPECT_EQ(out, "ready\n30 -10 at 130 90\nrelative\n10 5 at 130 90\n-30 0 at 130 90\n0 299 at 130 90\nfree\n"
                   "10 -20 at 210 180\n");

    // The held moves are recorded and replayed like any input.
    const TarnResult replayed = RunTarn({"--replay", "session.txt"}, game.Path().string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, out);

    // Wrong arguments are refused as by every call.
    game.Write("main.lua", R"(
local I = Tarn.Input
function Init()
  for _, call in ipairs({ function() I:SetCursorVisible(1) end, function() I:SetRelativeMouse() end,
                          function() I:GetMouseDelta(1) end, function() I.SetRelativeMouse({}, true) end }) do
    Tarn.Debug(tostring(pcall(call)))
  end
  Tarn.Debug(table.concat({ I:GetMouseDelta() }, " "))
end
function Update() end function Draw() end
)");
    const TarnResult refused =
        RunTarn({"--frames", "1", "--exit-on-error"}, game.Path().string(), {{"DISPLAY", display.Name()}});
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_EQ(refused.out, "false\nfalse\nfalse\nfalse\n0 0\n");
}

}  // namespace
