// Tarn.Input through the real binary, driven by real X input: xdotool sends
// key presses, pointer moves, clicks and wheel turns to the game's window on
// an X server of the test's own, and the game writes down, frame by frame,
// every change in what Tarn.Input reports.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
#include "Support/Screenshot.h"
#include "Support/TarnProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line per change: "<frame> <name> <DWPR letters>" for the watched codes,
// "<frame> mouse <x> <y>", "<frame> wheel <delta>" and "<frame> typed <text>".
// Holding Escape ends it.
constexpr const char* recorder = R"(
local I, K = Tarn.Input, Tarn.Keys
local watched = {
  { "A", K.A }, { "Left", K.Left }, { "Control", K.Control }, { "RControl", 261 },
  { "MouseLeft", K.MouseLeft }, { "MouseRight", K.MouseRight }, { "MouseMiddle", K.MouseMiddle },
}
local shown, frame, mouse = {}, 0, "0 0"

local function Letters(code)
  return (I:IsDown(code) and "D" or "-") .. (I:WasDown(code) and "W" or "-")
      .. (I:IsPressed(code) and "P" or "-") .. (I:IsReleased(code) and "R" or "-")
end

function Init() Tarn.Debug("ready") end

function Update()
  frame = frame + 1
  for _, w in ipairs(watched) do
    local now = Letters(w[2])
    if now ~= (shown[w[1]] or "----") then
      Tarn.Debug(frame .. " " .. w[1] .. " " .. now)
      shown[w[1]] = now
    end
  end
  local now = I:GetMouseX() .. " " .. I:GetMouseY()
  if now ~= mouse then
    Tarn.Debug(frame .. " mouse " .. now)
    mouse = now
  end
  local wheel = I:GetMouseWheelDelta()
  if wheel ~= 0 then Tarn.Debug(frame .. " wheel " .. wheel) end
  local typed = I:GetTypedText()
  if typed ~= "" then Tarn.Debug(frame .. " typed " .. typed) end
  if I:IsDown(K.Escape) then Tarn.Graphics:Close() end
  -- Spares the CPU; the frame limit then lasts far longer than the test needs.
  Tarn.Graphics:Sleep(0.002)
end

function Draw() end
)";

struct Record {
    int frame;
    std::string what;  // the line without its frame number
};

std::vector<Record> Records(const std::string& out)
{
    std::vector<Record> records;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Record record{};
        if (!(fields >> record.frame)) continue;
        std::getline(fields >> std::ws, record.what);
        records.push_back(record);
    }
    return records;
}

// The states one watched code went through, in order ("D-P- DW-- -W-R ----").
// Pressed and released must each last exactly one frame.
std::string History(const std::vector<Record>& records, const std::string& name)
{
    std::string history;
    int lastFrame = 0;
    bool lastWasEdge = false;
    for (const Record& record : records) {
        if (record.what.rfind(name + " ", 0) != 0) continue;
        const std::string state = record.what.substr(name.size() + 1);
        if (lastWasEdge && record.frame != lastFrame + 1) history += "(late) ";
        history += history.empty() ? state : " " + state;
        lastFrame = record.frame;
        lastWasEdge = state == "D-P-" || state == "-W-R";
    }
    return history;
}

class InputScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
        folder.Write("main.lua", recorder);
        game = std::make_unique<LiveProcess>(
            TARN_BINARY, std::vector<std::string>{"--frames", "30000", "--exit-on-error"}, folder.Path().string(),
            std::map<std::string, std::string>{{"DISPLAY", display.Name()}});
        ASSERT_TRUE(game->WaitForOutput([](const std::string& out) { return out.rfind("ready\n", 0) == 0; },
                                        std::chrono::seconds(60)))
            << game->Err();
        window = display.FindWindow("^Tarn$");
        ASSERT_FALSE(window.empty()) << "no window named Tarn";
        ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window})) << "the window could not take the focus";
    }

    // Sends one xdotool command, then waits until the game has reported `what`.
    bool Send(const std::vector<std::string>& command, const std::string& what)
    {
        return display.XDoTool(command) && Await(what);
    }

    // Waits until the game reports `what` after everything awaited before.
    bool Await(const std::string& what)
    {
        return game->WaitForOutput(
            [&](const std::string& out) {
                const std::vector<Record> records = Records(out);
                for (std::size_t i = awaited; i < records.size(); ++i) {
                    if (records[i].what != what) continue;
                    awaited = i + 1;
                    return true;
                }
                return false;
            },
            std::chrono::seconds(60));
    }

    PrivateDisplay display;
    TempFolder folder;
    std::unique_ptr<LiveProcess> game;
    std::string window;
    std::size_t awaited = 0;  // records already matched by Await
};

TEST_F(InputScriptTest, KeysButtonsPointerAndWheel)
{
    ASSERT_TRUE(Send({"mousemove", "--window", window, "100", "150"}, "mouse 100 150")) << game->Out();

    // Each key and button: down, held for a frame at least, up.
    const struct {
        std::string name;
        std::string down;
        std::string up;
    } holds[] = {
        {"A", "keydown a", "keyup a"},
        {"Left", "keydown Left", "keyup Left"},
        // By keycode: for the keysym Control_R, xdotool presses the left
        // Control key too. 105 is the right Control key in Xvfb's keymap.
        {"RControl", "keydown 105", "keyup 105"},
        {"MouseLeft", "mousedown 1", "mouseup 1"},
        {"MouseRight", "mousedown 3", "mouseup 3"},
        {"MouseMiddle", "mousedown 2", "mouseup 2"},
    };
    const auto split = [](const std::string& command) {
        std::istringstream words(command);
        return std::vector<std::string>{std::istream_iterator<std::string>(words), {}};
    };
    for (const auto& hold : holds) {
        ASSERT_TRUE(Send(split(hold.down), hold.name + " D-P-")) << game->Out();
        ASSERT_TRUE(Await(hold.name + " DW--")) << game->Out();
        ASSERT_TRUE(Send(split(hold.up), hold.name + " -W-R")) << game->Out();
    }

    // One notch each way: SFML's two events for one turn count once.
    ASSERT_TRUE(Send({"click", "4"}, "wheel 1")) << game->Out();
    ASSERT_TRUE(Send({"click", "5"}, "wheel -1")) << game->Out();

    // The cursor leaves the window while the left button is held: the button
    // goes up there, and its release outside changes nothing.
    ASSERT_TRUE(Send({"mousedown", "1"}, "MouseLeft D-P-")) << game->Out();
    ASSERT_TRUE(Await("MouseLeft DW--")) << game->Out();
    ASSERT_TRUE(Send({"mousemove", "1000", "700"}, "MouseLeft -W-R")) << game->Out();
    ASSERT_TRUE(display.XDoTool({"mouseup", "1"}));
    ASSERT_TRUE(Send({"mousemove", "--window", window, "300", "200"}, "mouse 300 200")) << game->Out();

    ASSERT_TRUE(display.XDoTool({"keydown", "Escape"}));
    EXPECT_EQ(game->Wait(std::chrono::seconds(60)), 0) << game->Err();
    EXPECT_EQ(game->Err(), "");

    const std::vector<Record> records = Records(game->Out());
    for (const char* name : {"A", "Left", "RControl", "MouseRight", "MouseMiddle"})
        EXPECT_EQ(History(records, name), "D-P- DW-- -W-R ----") << name;
    EXPECT_EQ(History(records, "MouseLeft"), "D-P- DW-- -W-R ---- D-P- DW-- -W-R ----");
    // The right-hand Control key is not Keys.Control.
    EXPECT_EQ(History(records, "Control"), "") << game->Out();
    std::vector<std::string> wheel;
    for (const Record& record : records)
        if (record.what.rfind("wheel ", 0) == 0) wheel.push_back(record.what);
    EXPECT_EQ(wheel, (std::vector<std::string>{"wheel 1", "wheel -1"}));
}

// What the game was given as typed text, over all frames.
std::string AllTyped(const std::vector<Record>& records)
{
    std::string typed;
    for (const Record& record : records)
        if (record.what.rfind("typed ", 0) == 0) typed += record.what.substr(6);
    return typed;
}

TEST_F(InputScriptTest, TypedText)
{
    // Shifted characters, a held key's repeats, and keys that type control
    // characters, which the game does not get. (Characters outside the
    // server's keymap are left to the unit tests: xdotool maps them on a
    // spare key for a moment, and the game may look the key up after it is
    // unmapped again.)
    const auto typed = [&](const std::string& text) {
        return game->WaitForOutput([&](const std::string& out) { return AllTyped(Records(out)) == text; },
                                   std::chrono::seconds(20));
    };
    ASSERT_TRUE(display.XDoTool({"type", "--delay", "20", "Hi, you!"}));
    ASSERT_TRUE(typed("Hi, you!")) << game->Out();
    ASSERT_TRUE(display.XDoTool({"key", "BackSpace", "Return", "Tab", "Delete"}));
    ASSERT_TRUE(display.XDoTool({"keydown", "x"}));
    ASSERT_TRUE(game->WaitForOutput([](const std::string& out) { return AllTyped(Records(out)).ends_with("xxx"); },
                                    std::chrono::seconds(20)))
        << game->Out();
    ASSERT_TRUE(display.XDoTool({"keyup", "x"}));
    ASSERT_TRUE(display.XDoTool({"type", "z"}));
    ASSERT_TRUE(game->WaitForOutput([](const std::string& out) { return AllTyped(Records(out)).ends_with("z"); },
                                    std::chrono::seconds(20)))
        << game->Out();
    // Each frame's text is new, so nothing came twice, and nothing but
    // the characters typed came at all.
    const std::string all = AllTyped(Records(game->Out()));
    EXPECT_EQ(all.substr(0, 8), "Hi, you!");
    EXPECT_EQ(all.find_first_not_of('x', 8), all.size() - 1) << all;

    ASSERT_TRUE(display.XDoTool({"keydown", "Escape"}));
    EXPECT_EQ(game->Wait(std::chrono::seconds(20)), 0) << game->Err();
    EXPECT_EQ(game->Err(), "");
}

// Puts keysyms on keys of the display's keymap for good, so that xdotool
// types them with keys the keymap already has (it would otherwise map a
// spare key for a moment, and the game might look the key up after it is
// unmapped again). keys: an xkb key name such as "FK13", and its keysyms
// by level ("Greek_omega, Greek_OMEGA": a letter needs both cases).
bool AddKeysyms(const PrivateDisplay& display, const TempFolder& folder,
                const std::vector<std::pair<std::string, std::string>>& keys)
{
    const std::string path = (folder.Path() / "keymap.xkb").string();
    if (RunProgram("/usr/bin/xkbcomp", {display.Name(), path}).exitCode != 0) return false;
    std::string keymap = ReadWholeFile(path);
    for (const auto& [key, keysym] : keys) {
        const std::size_t start = keymap.find("key <" + key + "> {");
        const std::size_t close = keymap.find('}', start);
        if (start == std::string::npos || close == std::string::npos || keymap.compare(close, 2, "};") != 0)
            return false;
        keymap.replace(start, close + 2 - start, "key <" + key + "> { [ " + keysym + " ] };");
    }
    folder.Write("keymap.xkb", keymap);
    return RunProgram("/usr/bin/xkbcomp", {"-w", "0", path, display.Name()}).exitCode == 0;
}

// Typed text past Latin-1 draws as typed: the game draws what GetTypedText
// gave it above the same characters written in its script; the two lines
// show the same pixels, measured as five characters, not as eight bytes.
TEST(TypedTextDrawingTest, TypedEuroAndOmegaDrawAsTyped)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    TempFolder folder;
    ASSERT_TRUE(AddKeysyms(display, folder, {{"FK13", "EuroSign"}, {"FK14", "Greek_omega, Greek_OMEGA"}}));
    // The game keeps what was typed as long as it begins the written text,
    // so a key sent again (below) cannot add a character twice.
    folder.Write("main.lua", R"(
local G, I = Tarn.Graphics, Tarn.Input
local typed, written = "", "5 \226\130\172 \206\169"
function Init() Tarn.Debug("ready") end
function Update()
  local now = I:GetTypedText()
  if now ~= "" and written:sub(1, #typed + #now) == typed .. now then
    typed = typed .. now
    Tarn.Debug("typed " .. #typed)
    if typed == written then
      -- The same bytes read one character per byte would show "5 \195\162\194\130\194\172 \195\142\194\169".
      Tarn.Debug("widths " .. G:GetTextWidth(typed, 0) .. " " .. G:GetTextWidth(written, 0) .. " "
                 .. G:GetTextWidth("5 \195\162\194\130\194\172 \195\142\194\169", 0))
    end
  end
  if I:IsDown(Tarn.Keys.Escape) then G:Close() end
  G:Sleep(0.005)
end
function Draw()
  G:DrawText(typed, 10, 10, 0)
  G:DrawText(written, 10, 110, 0)
end
)");
    LiveProcess game(TARN_BINARY, {"--frames", "30000", "--exit-on-error", "--screenshot", "shot.png"},
                     folder.Path().string(), {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(game.WaitForOutput([](const std::string& out) { return out.rfind("ready\n", 0) == 0; },
                                   std::chrono::seconds(60)))
        << game.Err();
    const std::string window = display.FindWindow("^Tarn$");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.XDoTool({"windowfocus", "--sync", window}));
    // One key at a time, each awaited. Now and then a synthetic key brings
    // no text at all on Xvfb (about one press in thirty, with any key):
    // such a key is sent again.
    const std::pair<const char*, int> keys[] = {
        {"5", 1}, {"space", 2}, {"EuroSign", 5}, {"space", 6}, {"shift+Greek_omega", 8}};
    for (const auto& [key, length] : keys) {
        const std::string line = "typed " + std::to_string(length) + "\n";
        bool arrived = false;
        for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
            ASSERT_TRUE(display.XDoTool({"key", key}));
            arrived = game.WaitForOutput([&](const std::string& out) { return out.find(line) != std::string::npos; },
                                         std::chrono::seconds(attempt < 4 ? 5 : 60));
        }
        ASSERT_TRUE(arrived) << key << "\n" << game.Out();
    }
    ASSERT_TRUE(game.WaitForOutput([](const std::string& out) { return out.find("widths ") != std::string::npos; },
                                   std::chrono::seconds(60)))
        << game.Out();
    ASSERT_TRUE(display.XDoTool({"keydown", "Escape"}));
    ASSERT_EQ(game.Wait(std::chrono::seconds(60)), 0) << game.Err();
    EXPECT_EQ(game.Err(), "");

    // Measured alike, as five characters.
    std::istringstream widths(game.Out().substr(game.Out().find("widths ") + 7));
    int typedWidth = 0, writtenWidth = 0, asBytes = 0;
    widths >> typedWidth >> writtenWidth >> asBytes;
    EXPECT_EQ(typedWidth, writtenWidth);
    EXPECT_GT(typedWidth, 60);
    EXPECT_LT(typedWidth, asBytes - 30) << "read as UTF-8, not one character per byte";
    // Drawn alike, pixel for pixel, and not as nothing.
    const Screenshot shot = ReadPng((folder.Path() / "shot.png").string());
    ASSERT_EQ(shot.width, 800);
    int lit = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 10 + writtenWidth; ++x) {
            ASSERT_EQ(shot.At(x, y), shot.At(x, y + 100)) << x << ", " << y;
            lit += shot.At(x, y)[0] > 128;
        }
    EXPECT_GT(lit, 150);
}

// No pad is plugged into the test machines: the gamepad calls answer neutrally,
// and mappings can still be added.
TEST(InputScriptNamesTest, GamepadCallsWithoutPads)
{
    TempFolder game;
    game.Write("main.lua", R"(
        local I, B = Tarn.Input, Tarn.Buttons
        function Init()
          Tarn.Debug(I:GetGamepadCount() .. " " .. tostring(I:IsGamepadConnected(1)) .. " "
            .. tostring(I:IsGamepadDown(1, B.south)) .. " " .. tostring(I:IsGamepadPressed(8, B.dpup)) .. " "
            .. tostring(I:IsGamepadReleased(9, B.start)) .. " " .. I:GetGamepadAxis(1, B.leftx) .. " "
            .. tostring(I:GetGamepadName(1)) .. " [" .. I:GetTypedText() .. "]")
          Tarn.Debug(tostring(I:AddGamepadMappings("03000000aa0b0000bb0c000000000000,Mine,a:b1,\nnot a line\n")))
        end
        function Update() end
        function Draw() end)");
    const TarnResult r = RunTarn({"--frames", "3", "--exit-on-error"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0 false false false false 0 nil []\n1\n");
    EXPECT_EQ(r.err, "");
}

TEST(InputScriptNamesTest, MisspeltKeyNameEndsOnTheErrorScreen)
{
    TempFolder game;
    game.Write("main.lua", R"(
        function Init() end
        function Update()
          if Tarn.Input:IsDown(Tarn.Keys.Insert) then Tarn.Debug("never") end
        end
        function Draw() end)");
    const TarnResult r = RunTarn({"--frames", "3", "--exit-on-error"}, game.Path().string());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("no static 'Insert' in class 'Keys'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
