// Tarn.Input through the real binary, driven by real X input: xdotool sends
// key presses, pointer moves, clicks and wheel turns to the game's window on
// an X server of the test's own, and the game writes down, frame by frame,
// every change in what Tarn.Input reports.

#include "Support/LiveProcess.h"
#include "Support/PrivateDisplay.h"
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
