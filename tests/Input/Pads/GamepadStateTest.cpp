/*
 * Drives GamepadState through connect, frame and input calls and checks what it reports for
 * buttons and axes. Connected builds each pad from a mapping line. Events are closures that Play
 * applies frame by frame after BeginFrame, so pressed and released edges are judged per frame. The
 * tests cover edge tracking, dropping raw numbers out of range, stick and trigger dead zones, hats
 * and axes read as buttons and the reverse, axes counted among those present, and remapping a held
 * pad.
 */
#include "GamepadState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Tarn::Pads;

constexpr float stickZone = GamepadState::stickDeadZone;
constexpr float triggerZone = GamepadState::triggerDeadZone;

Mapping Line(const std::string& fields)
{
    // Every field list is parsed under one fixed GUID and name. A list the parser rejects fails
    // the test and yields an empty Mapping, so the run goes on.
    const std::optional<Mapping> mapping = ParseMapping("030000005e0400008e02000014010000,Test," + fields);
    EXPECT_TRUE(mapping) << fields;
    return mapping.value_or(Mapping{});
}

// 0xFF marks raw axes 0 to 7 as present; tests use this full set unless they remove one.
const std::bitset<rawAxisCount> allAxes{0xFF};

GamepadState Connected(const std::string& fields, std::bitset<rawAxisCount> axes = allAxes)
{
    GamepadState pad;
    pad.Connect(Line(fields), axes);
    return pad;
}

using Event = std::function<void(GamepadState&)>;
Event Press(int button)
{
    // Events capture their numbers by value and run only when Play reaches their frame.
    return [=](GamepadState& pad) { pad.SetButton(button, true); };
}
Event Release(int button)
{
    return [=](GamepadState& pad) { pad.SetButton(button, false); };
}
Event Move(int axis, float position)
{
    return [=](GamepadState& pad) { pad.SetAxis(axis, position); };
}
const Event unplug = [](GamepadState& pad) { pad.Disconnect(); };

// Runs frames as the input module does: BeginFrame, then the frame's events.
void Play(GamepadState& pad, const std::vector<std::vector<Event>>& frames)
{
    for (const auto& events : frames) {
        // An empty inner list is still a frame: BeginFrame alone turns a press into a hold and a
        // release into idle.
        pad.BeginFrame();
        for (const Event& event : events) event(pad);
    }
}

// Down, Pressed, Released as letters ('-' for false).
std::string Read(const GamepadState& pad, Button button)
{
    return std::string{pad.IsDown(button) ? 'D' : '-', pad.IsPressed(button) ? 'P' : '-',
                       pad.IsReleased(button) ? 'R' : '-'};
}

TEST(GamepadStateTest, ButtonEdgesAcrossFrames)
{
    const struct {
        const char* what;
        std::vector<std::vector<Event>> frames;
        const char* read;  // South after the last frame
    } cases[] = {
        {"pressed this frame", {{Press(0)}}, "DP-"},
        {"held", {{Press(0)}, {}}, "D--"},
        {"released this frame", {{Press(0)}, {Release(0)}}, "--R"},
        {"idle again", {{Press(0)}, {Release(0)}, {}}, "---"},
        {"pressed and released in one frame", {{Press(0), Release(0)}}, "--R"},
        {"released and pressed again in one frame", {{Press(0)}, {Release(0), Press(0)}}, "DP-"},
        {"a repeated press", {{Press(0)}, {Press(0)}}, "D--"},
        {"a second button bound to it, pressed while held", {{Press(0)}, {Press(1)}}, "D--"},
        {"the first let go while the second holds it", {{Press(0), Press(1)}, {Release(0)}}, "D--"},
        {"both let go", {{Press(0), Press(1)}, {Release(0), Release(1)}}, "--R"},
        {"an unbound button", {{Press(5)}}, "---"},
        {"unplugged while held", {{Press(0)}, {unplug}}, "--R"},
        {"then idle", {{Press(0)}, {unplug}, {}}, "---"},
        {"events after unplugging change nothing", {{unplug, Press(0)}}, "---"},
    };
    for (const auto& c : cases) {
        // Raw buttons 0 and 1 both drive South, so South stays down until both are let go. A fresh
        // pad per case keeps the cases independent.
        GamepadState pad = Connected("a:b0,a:b1");
        Play(pad, c.frames);
        EXPECT_EQ(Read(pad, Button::South), c.read) << c.what;
    }
}

TEST(GamepadStateTest, RawNumbersOutsideTheRangesAreIgnored)
{
    GamepadState pad = Connected("a:b31,leftx:a0");
    // Raw buttons run 0 to 31 and raw axes 0 to 7. Numbers outside these ranges are dropped, not
    // wrapped, so nothing reaches South or LeftX.
    for (const int button : {-1, 32, 1000}) pad.SetButton(button, true);
    for (const int axis : {-1, 8, 1000}) pad.SetAxis(axis, 1.0f);
    EXPECT_EQ(Read(pad, Button::South), "---");
    EXPECT_EQ(pad.GetAxis(Axis::LeftX), 0.0f);
    // No BeginFrame has run since Connect, yet the press already reads as pressed in the current
    // frame.
    pad.SetButton(31, true);
    EXPECT_EQ(Read(pad, Button::South), "DP-");

    // Positions past the ends are clamped; NaN is the rest position.
    pad.SetAxis(RawAxis::X, 5.0f);
    EXPECT_EQ(pad.GetAxis(Axis::LeftX), 1.0f);
    pad.SetAxis(RawAxis::X, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(pad.GetAxis(Axis::LeftX), -1.0f);
    pad.SetAxis(RawAxis::X, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pad.GetAxis(Axis::LeftX), 0.0f);

    // Sources the device cannot have never fire: a button past the last raw one.
    GamepadState far = Connected("a:b40");
    // b40 parses, since sources go up to 255, but no raw button 40 exists. Pressing 40 % 32 = 8
    // checks that the number is not wrapped onto a real button.
    far.SetButton(40 % 32, true);
    EXPECT_EQ(Read(far, Button::South), "---");
}

TEST(GamepadStateTest, DeadZones)
{
    // beyond rescales a magnitude so that the zone's edge reads 0 and full deflection reads 1.
    // With zone z, 0.5 reads (0.5 - z) / (1 - z).
    const auto beyond = [](float magnitude, float zone) { return (magnitude - zone) / (1.0f - zone); };
    const struct {
        const char* what;
        float x, y;   // raw X, Y
        float leftX;  // read
    } sticks[] = {
        {"at rest", 0.0f, 0.0f, 0.0f},
        {"drift inside the zone", 0.1f, 0.0f, 0.0f},
        {"drift on both axes, inside the circle", 0.1f, 0.1f, 0.0f},
        {"just past the zone", stickZone + 0.05f, 0.0f, beyond(stickZone + 0.05f, stickZone)},
        {"half way", 0.5f, 0.0f, beyond(0.5f, stickZone)},
        {"half way left", -0.5f, 0.0f, -beyond(0.5f, stickZone)},
        {"full right", 1.0f, 0.0f, 1.0f},
        {"full left", -1.0f, 0.0f, -1.0f},
        // The zone is a circle: a small x with a large y is kept, scaled.
        {"small x, large y", 0.1f, 0.6f, 0.1f * beyond(std::hypot(0.1f, 0.6f), stickZone) / std::hypot(0.1f, 0.6f)},
        // Beyond the unit circle (a square gate's corner) nothing is scaled.
        {"a corner", 0.9f, 0.9f, 0.9f},
    };
    for (const auto& s : sticks) {
        GamepadState pad = Connected("leftx:a0,lefty:a1");
        pad.SetAxis(RawAxis::X, s.x);
        pad.SetAxis(RawAxis::Y, s.y);
        // For 0.1, 0.6 the length is about 0.608. LeftX keeps its share of the rescaled length:
        // 0.1 times beyond(0.608) / 0.608.
        EXPECT_NEAR(pad.GetAxis(Axis::LeftX), s.leftX, 1e-6f) << s.what;
    }

    // Until its axis reports, a trigger reads 0 (the raw 0 would be half way).
    GamepadState fresh = Connected("lefttrigger:a2,leftshoulder:a2");
    EXPECT_EQ(fresh.GetAxis(Axis::LeftTrigger), 0.0f);
    // The shoulder bound to the same raw axis likewise stays up before any report.
    EXPECT_FALSE(fresh.IsDown(Button::LeftShoulder));

    // A trigger's raw axis rests at -1 and reads 0 ... 1.
    const struct {
        float raw;
        float trigger;
    } triggers[] = {
        {-1.0f, 0.0f},
        {-1.0f + 2 * triggerZone - 0.01f, 0.0f},
        {0.0f, beyond(0.5f, triggerZone)},
        {1.0f, 1.0f},
    };
    // The raw range -1..1 is first halved to 0..1, so raw 0 has magnitude 0.5. The second row, -1
    // + 2 × zone - 0.01, has magnitude zone - 0.005, just inside the zone, and reads 0.
    for (const auto& t : triggers) {
        GamepadState pad = Connected("lefttrigger:a2");
        pad.SetAxis(RawAxis::Z, t.raw);
        EXPECT_NEAR(pad.GetAxis(Axis::LeftTrigger), t.trigger, 1e-6f) << t.raw;
    }
}

TEST(GamepadStateTest, HatsAndAxesAsButtons)
{
    // Hat 0's masks 1, 2, 4 and 8 are up, right, down and left, and a:h0.3 needs up and right
    // together. x and y split raw axis 1 into halves. The shoulders read whole axes, the right one
    // inverted so it rests at +1.
    const std::string fields = "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,a:h0.3,b:h1.1,"
                               "x:-a1,y:+a1,leftshoulder:a2,rightshoulder:a5~";
    const struct {
        const char* what;
        std::vector<std::pair<int, float>> raw;  // axis, position
        std::vector<Button> down;
    } cases[] = {
        {"at rest", {}, {}},
        {"hat up", {{RawAxis::PovY, -1.0f}}, {Button::DpadUp}},
        {"hat down", {{RawAxis::PovY, 1.0f}}, {Button::DpadDown}},
        {"hat left", {{RawAxis::PovX, -1.0f}}, {Button::DpadLeft}},
        // Diagonals hold both directions, and a mask of two needs both.
        {"hat up and right",
         {{RawAxis::PovX, 1.0f}, {RawAxis::PovY, -1.0f}},
         {Button::South, Button::DpadUp, Button::DpadRight}},
        {"a half axis past its middle", {{RawAxis::Y, -0.6f}}, {Button::West}},
        {"short of its middle", {{RawAxis::Y, -0.4f}}, {}},
        {"the other half", {{RawAxis::Y, 0.6f}}, {Button::North}},
        // A whole axis (a trigger at rest at -1) holds its button past the centre.
        {"a whole axis at rest", {{RawAxis::Z, -1.0f}, {RawAxis::R, 1.0f}}, {}},
        {"a whole axis at its centre", {{RawAxis::Z, 0.0f}, {RawAxis::R, 0.0f}}, {}},
        {"whole axes past their centre",
         {{RawAxis::Z, 0.2f}, {RawAxis::R, -0.2f}},
         {Button::LeftShoulder, Button::RightShoulder}},
    };
    // A half axis holds its button past half its travel, so -0.6 holds West and -0.4 does not. A
    // whole axis must pass 0, and 0 itself holds nothing.
    for (const auto& c : cases) {
        GamepadState pad = Connected(fields);
        for (const auto& [axis, position] : c.raw) pad.SetAxis(axis, position);
        std::vector<Button> down;
        // Buttons are collected in enumeration order, so each expected list must be written in
        // that order.
        for (int b = 0; b < buttonCount; ++b)
            if (pad.IsDown(static_cast<Button>(b))) down.push_back(static_cast<Button>(b));
        EXPECT_EQ(down, c.down) << c.what;
    }
}

TEST(GamepadStateTest, ButtonsAndHalfAxesAsAxes)
{
    const struct {
        const char* what;
        std::string fields;
        std::vector<Event> events;
        Axis axis;
        float read;
    } cases[] = {
        {"button to the - half", "-leftx:b3,+leftx:b4", {Press(3)}, Axis::LeftX, -1.0f},
        {"button to the + half", "-leftx:b3,+leftx:b4", {Press(4)}, Axis::LeftX, 1.0f},
        {"neither held", "-leftx:b3,+leftx:b4", {}, Axis::LeftX, 0.0f},
        {"a stick and buttons: the furthest wins",
         "leftx:a0,+leftx:b4",
         {Move(RawAxis::X, -0.5f), Press(4)},
         Axis::LeftX,
         1.0f},
        {"a digital trigger", "lefttrigger:b6", {Press(6)}, Axis::LeftTrigger, 1.0f},
        {"a digital trigger let go", "lefttrigger:b6", {Press(6), Release(6)}, Axis::LeftTrigger, 0.0f},
        {"a d-pad hat as a stick", "-lefty:h0.1,+lefty:h0.4", {Move(RawAxis::PovY, 1.0f)}, Axis::LeftY, 1.0f},
        {"a trigger on the + half of a shared axis",
         "lefttrigger:+a2,righttrigger:-a2",
         {Move(RawAxis::Z, 1.0f)},
         Axis::LeftTrigger,
         1.0f},
        {"the other trigger on the - half",
         "lefttrigger:+a2,righttrigger:-a2",
         {Move(RawAxis::Z, -1.0f)},
         Axis::RightTrigger,
         1.0f},
        {"the + half's trigger while the axis is negative",
         "lefttrigger:+a2,righttrigger:-a2",
         {Move(RawAxis::Z, -1.0f)},
         Axis::LeftTrigger,
         0.0f},
        {"an inverted stick axis", "lefty:a1~", {Move(RawAxis::Y, 1.0f)}, Axis::LeftY, -1.0f},
        {"an inverted trigger", "righttrigger:a5~", {Move(RawAxis::R, -1.0f)}, Axis::RightTrigger, 1.0f},
        {"an inverted trigger at rest", "righttrigger:a5~", {Move(RawAxis::R, 1.0f)}, Axis::RightTrigger, 0.0f},
        {"an inverted half", "lefttrigger:-a2~", {Move(RawAxis::Z, 0.0f)}, Axis::LeftTrigger, 1.0f},
        {"a stick half to a stick half", "+rightx:+a3", {Move(RawAxis::U, 1.0f)}, Axis::RightX, 1.0f},
    };
    for (const auto& c : cases) {
        GamepadState pad = Connected(c.fields);
        // All of a case's events form a single frame. In the furthest-wins row a stick at -0.5
        // meets a button at +1, and the larger magnitude, 1, is read. The inverted half -a2~ rests
        // at -1 and is full at 0, so raw 0 reads 1.
        Play(pad, {c.events});
        EXPECT_NEAR(pad.GetAxis(c.axis), c.read, 1e-6f) << c.what;
    }
}

TEST(GamepadStateTest, AxesAreCountedAmongThoseTheDeviceHas)
{
    // The format numbers axes X, Y, Z, RX (U), RY (V), RZ (R) among the
    // present ones: without Z, a2 is U.
    std::bitset<rawAxisCount> noZ = allAxes;
    noZ.reset(RawAxis::Z);
    GamepadState pad = Connected("leftx:a0,rightx:a2,righty:a3,righttrigger:a4,lefttrigger:a5", noZ);
    // With Z absent, a2 counts as U, a3 as V and a4 as R.
    pad.SetAxis(RawAxis::U, 1.0f);
    EXPECT_EQ(pad.GetAxis(Axis::RightX), 1.0f);
    pad.SetAxis(RawAxis::V, 1.0f);
    EXPECT_EQ(pad.GetAxis(Axis::RightY), 1.0f);
    pad.SetAxis(RawAxis::R, 1.0f);
    EXPECT_EQ(pad.GetAxis(Axis::RightTrigger), 1.0f);
    // The device has five axes besides its hat: a5 is none of them.
    EXPECT_EQ(pad.GetAxis(Axis::LeftTrigger), 0.0f);
    // Moving both hat axes still leaves LeftTrigger at 0, so hat axes are not counted toward a5.
    for (const std::uint8_t axis : {RawAxis::PovX, RawAxis::PovY}) pad.SetAxis(axis, 1.0f);
    EXPECT_EQ(pad.GetAxis(Axis::LeftTrigger), 0.0f);
}

TEST(GamepadStateTest, RemappingKeepsWhatIsHeld)
{
    GamepadState pad = Connected("a:b0");
    // South is held across a frame, so it reads down with no edge before the remap.
    Play(pad, {{Press(0)}, {}});
    EXPECT_EQ(Read(pad, Button::South), "D--");
    pad.Remap(Line("b:b0"), allAxes);
    // Remap keeps raw button 0 held. South, now unbound, reads released, and East, newly bound to
    // it, reads pressed in the same frame.
    EXPECT_EQ(Read(pad, Button::South), "--R");
    EXPECT_EQ(Read(pad, Button::East), "DP-");
    // Connecting anew starts from rest.
    pad.Connect(Line("b:b0"), allAxes);
    // Connect drops held state, so East, down before, now reads released.
    EXPECT_EQ(Read(pad, Button::East), "--R");
}

}  // namespace
