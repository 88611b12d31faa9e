/*
 * Tests Tarn::Input, which turns each frame's InputEvents into key, mouse, wheel, typed-text and
 * gamepad state for the game and its Lua scripts to query. Every frame is an Update followed by
 * that frame's OnEvent calls, as Play runs them, and the queries read the state after the last
 * event; Read and ReadPad show a code's answers as one string of letters. Gamepads come from
 * joystick events together with an IJoystickSource, here FakeJoysticks filled by slot. The last
 * tests register Input in a Lua state and check Tarn.Keys, Tarn.Buttons and the methods scripts
 * call.
 */
#include "Input.h"
#include "Support/AllocationCounter.h"
#include "Support/LuaFixture.h"

#include <climits>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Tarn::Input;
using Tarn::InputEvent;
using Kind = Tarn::InputEventKind;
using Tarn::MouseButton;
namespace Keys = Tarn::KeyCodes;

// Each builder sets the kind and only the fields that kind reads; the rest keep InputEvent's
// defaults.
InputEvent Plain(Kind kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

InputEvent Key(Kind kind, int code)
{
    InputEvent event = Plain(kind);
    event.key = code;
    return event;
}

InputEvent Button(Kind kind, MouseButton button)
{
    InputEvent event = Plain(kind);
    event.button = button;
    return event;
}

InputEvent Moved(int x, int y)
{
    InputEvent event = Plain(Kind::MouseMoved);
    event.x = x;
    event.y = y;
    return event;
}

InputEvent Scrolled(float delta, Tarn::MouseWheel wheel = Tarn::MouseWheel::Vertical)
{
    InputEvent event = Plain(Kind::WheelScrolled);
    event.wheel = wheel;
    event.delta = delta;
    return event;
}

InputEvent Text(char32_t character)
{
    InputEvent event = Plain(Kind::Text);
    event.character = character;
    return event;
}

InputEvent PadPlugged(Kind kind, int joystick)
{
    InputEvent event = Plain(kind);
    event.joystick = joystick;
    return event;
}

InputEvent PadButton(Kind kind, int joystick, int button)
{
    InputEvent event = Plain(kind);
    event.joystick = joystick;
    event.joystickButton = button;
    return event;
}

// position: -100 ... 100, as window events carry it.
InputEvent PadMoved(int joystick, int axis, float position)
{
    InputEvent event = Plain(Kind::JoystickMoved);
    event.joystick = joystick;
    event.axis = axis;
    event.position = position;
    return event;
}

// Joysticks as a test lays them out, by slot.
class FakeJoysticks final : public Tarn::Pads::IJoystickSource {
public:
    // Describe copies from devices and answers false for an empty slot; tests add pads by writing
    // to devices, before or between frames.
    bool Describe(int slot, Tarn::Pads::DeviceDescription& description) override
    {
        const auto found = devices.find(slot);
        if (found == devices.end()) return false;
        description = found->second;
        return true;
    }

    std::map<int, Tarn::Pads::DeviceDescription> devices;
};

const InputEvent pressA = Key(Kind::KeyPressed, 'a');
const InputEvent releaseA = Key(Kind::KeyReleased, 'a');
const InputEvent pressLeft = Button(Kind::MousePressed, MouseButton::Left);
const InputEvent releaseLeft = Button(Kind::MouseReleased, MouseButton::Left);
const InputEvent cursorLeft = Plain(Kind::MouseLeft);
const InputEvent lostFocus = Plain(Kind::FocusLost);
const InputEvent gainedFocus = Plain(Kind::FocusGained);

constexpr int codeA = 'a';
// Mouse buttons have key codes of their own, so IsDown and the other key queries read them too.
constexpr int mouseLeft = Tarn::KeyCodes::mouseLeft;

using Frames = std::vector<std::vector<InputEvent>>;

// Runs frames as the game loop does: Update, then the frame's events.
void Play(Input& input, const Frames& frames)
{
    for (const auto& events : frames) {
        // Update opens the frame, so the Pressed and Released answers read after the loop come
        // from the last frame's events.
        input.Update();
        for (const InputEvent& event : events) input.OnEvent(event);
    }
}

// The four queries of one code as letters: Down, Was down, Pressed, Released ('-' for false).
std::string Read(const Input& input, int code)
{
    // Example: a key pressed this frame reads "D-P-", held since the frame before "DW--", released
    // this frame "-W-R".
    return std::string{input.IsDown(code) ? 'D' : '-', input.WasDown(code) ? 'W' : '-',
                       input.IsPressed(code) ? 'P' : '-', input.IsReleased(code) ? 'R' : '-'};
}

TEST(InputTest, StartsIdle)
{
    Input input;
    // A new Input has every code up, the mouse at 0, 0 and no wheel turn.
    for (int code = 0; code < Tarn::KeyCodes::count; ++code) EXPECT_EQ(Read(input, code), "----") << code;
    EXPECT_EQ(input.GetMouseX(), 0);
    EXPECT_EQ(input.GetMouseY(), 0);
    EXPECT_EQ(input.GetMouseWheelDelta(), 0);
}

TEST(InputTest, KeyAndButtonHistories)
{
    // A press and release within one frame read "-W-R", so the tap still shows as a release, while
    // release then press reads as a fresh press. Repeated presses and releases change nothing, and
    // losing focus keeps keys down. The cursor leaving the window releases held mouse buttons
    // only, and their late release events are ignored until a new press.
    const struct {
        const char* what;
        Frames frames;
        int code;
        const char* read;  // after the last frame
    } cases[] = {
        {"pressed this frame", {{pressA}}, codeA, "D-P-"},
        {"held", {{pressA}, {}}, codeA, "DW--"},
        {"released this frame", {{pressA}, {}, {releaseA}}, codeA, "-W-R"},
        {"idle again", {{pressA}, {releaseA}, {}}, codeA, "----"},
        {"pressed and released in one frame", {{pressA, releaseA}}, codeA, "-W-R"},
        {"released and pressed again in one frame", {{pressA}, {releaseA, pressA}}, codeA, "D-P-"},
        {"auto-repeat while held", {{pressA}, {pressA, pressA}}, codeA, "DW--"},
        {"auto-repeat in the frame of the press", {{pressA, pressA}}, codeA, "D-P-"},
        {"a second release", {{pressA}, {releaseA, releaseA}}, codeA, "-W-R"},
        {"focus lost and regained while held", {{pressA}, {lostFocus}, {gainedFocus}}, codeA, "DW--"},
        {"released after focus came back", {{pressA}, {lostFocus}, {gainedFocus, releaseA}}, codeA, "-W-R"},
        {"button pressed and released in one frame", {{pressLeft, releaseLeft}}, mouseLeft, "-W-R"},
        {"button held while the cursor leaves", {{pressLeft}, {cursorLeft}}, mouseLeft, "-W-R"},
        {"and stays up", {{pressLeft}, {cursorLeft}, {}}, mouseLeft, "----"},
        {"its late release changes nothing", {{pressLeft}, {cursorLeft}, {releaseLeft}}, mouseLeft, "----"},
        {"until the next press", {{pressLeft}, {cursorLeft}, {releaseLeft}, {pressLeft}}, mouseLeft, "D-P-"},
        {"cursor leaving in the frame of the press", {{pressLeft, cursorLeft}}, mouseLeft, "-W-R"},
        {"cursor leaving after a release", {{pressLeft}, {releaseLeft, cursorLeft}}, mouseLeft, "-W-R"},
        {"cursor leaving with no button held", {{cursorLeft}}, mouseLeft, "----"},
        {"cursor leaving keeps keys down", {{pressA}, {cursorLeft}}, codeA, "DW--"},
    };
    for (const auto& c : cases) {
        // A fresh Input per case, so no history carries between rows.
        Input input;
        Play(input, c.frames);
        EXPECT_EQ(Read(input, c.code), c.read) << c.what;
    }
}

TEST(InputTest, CursorLeavingReleasesEveryHeldButton)
{
    Input input;
    // One MouseLeft event releases right and middle together; left, never pressed, stays idle.
    Play(input, {{Button(Kind::MousePressed, MouseButton::Right), Button(Kind::MousePressed, MouseButton::Middle)},
                 {cursorLeft}});
    EXPECT_EQ(Read(input, Tarn::KeyCodes::mouseRight), "-W-R");
    EXPECT_EQ(Read(input, Tarn::KeyCodes::mouseMiddle), "-W-R");
    EXPECT_EQ(Read(input, mouseLeft), "----");
}

TEST(InputTest, ExtraButtonsCountAsLeft)
{
    // The extra buttons have no codes of their own: both press and release mouseLeft.
    for (const MouseButton button : {MouseButton::Extra1, MouseButton::Extra2}) {
        Input input;
        Play(input, {{Button(Kind::MousePressed, button)}});
        EXPECT_EQ(Read(input, mouseLeft), "D-P-") << "button " << static_cast<int>(button);
        Play(input, {{Button(Kind::MouseReleased, button)}});
        EXPECT_EQ(Read(input, mouseLeft), "-W-R") << "button " << static_cast<int>(button);
    }
}

TEST(InputTest, RightHandModifiersHaveTheirOwnCodes)
{
    Input input;
    Play(input, {{Key(Kind::KeyPressed, Keys::rightControl), Key(Kind::KeyPressed, Keys::rightShift),
                  Key(Kind::KeyPressed, Keys::rightAlt)}});
    // The numbers are written out so the codes scripts see stay fixed: the right-hand keys are 261
    // to 263, and pressing them leaves 257 to 259 up.
    for (const int right : {261, 262, 263}) EXPECT_TRUE(input.IsDown(right)) << right;
    // Keys.Control, Keys.Shift and Keys.Alt: the left-hand keys.
    for (const int left : {257, 258, 259}) EXPECT_FALSE(input.IsDown(left)) << left;
}

// Nor does a key event whose code names no key (a platform's mistake): not a
// mouse button's, and nothing past the table.
TEST(InputTest, KeysWithoutACodeChangeNothing)
{
    Input input;
    // Besides codes that name no key or lie outside the table, events of other kinds with default
    // fields must press nothing either.
    Play(input, {{Key(Kind::KeyPressed, Keys::none), Key(Kind::KeyPressed, 200), Key(Kind::KeyPressed, Keys::mouseLeft),
                  Key(Kind::KeyPressed, Keys::count), Key(Kind::KeyPressed, INT_MAX), Key(Kind::KeyPressed, INT_MIN),
                  Plain(Kind::Text), Plain(Kind::JoystickPressed), Plain(Kind::MouseEntered), Plain(Kind::Closed),
                  Plain(Kind::Resized)}});
    for (int code = 0; code < Tarn::KeyCodes::count; ++code) EXPECT_EQ(Read(input, code), "----") << code;
}

TEST(InputTest, CodesOutsideTheTableAnswerFalse)
{
    Input input;
    // Every code that has a state is down, so a wrapped or unchecked index would show.
    std::vector<InputEvent> everything;
    // IsKey skips the codes between none and pause that name no key; the three mouse buttons come
    // from button events.
    for (int code = Keys::none; code <= Keys::pause; ++code)
        if (Keys::IsKey(code)) everything.push_back(Key(Kind::KeyPressed, code));
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        everything.push_back(Button(Kind::MousePressed, button));
    Play(input, {everything});
    // Code 0 has no state, so it reads up even now; 320 is a key and 323 the middle mouse button.
    EXPECT_EQ(Read(input, 0), "----");
    EXPECT_EQ(Read(input, 320), "D-P-");
    EXPECT_EQ(Read(input, 323), "D-P-");
    Play(input, {{}});
    // A second, empty frame turns 323 from pressed into held, so the top of the table keeps a
    // history like any other code.
    EXPECT_EQ(Read(input, 323), "DW--");
    for (const int code : {324, 325, 1000, INT_MAX, -1, -324, INT_MIN}) EXPECT_EQ(Read(input, code), "----") << code;
}

TEST(InputTest, MousePositionKeepsTheLastMove)
{
    Input input;
    // Only the last move of a frame counts.
    Play(input, {{Moved(10, 20), Moved(799, 599)}});
    EXPECT_EQ(input.GetMouseX(), 799);
    EXPECT_EQ(input.GetMouseY(), 599);
    // Leaving the window and a frame without moves keep the last position.
    Play(input, {{cursorLeft}, {}});
    EXPECT_EQ(input.GetMouseX(), 799);
    EXPECT_EQ(input.GetMouseY(), 599);
}

TEST(InputTest, WheelReportsTheLastTurnOfTheFrame)
{
    // The delta is the whole notches of the last event that completed one, not a sum: 1, 1, -1
    // reads -1. Halves add up, 0.5 and 0.5 reading 1, while 2 then 0.25 keeps 2 because the
    // quarter completes nothing. NaN and 1e30 are dropped, and the horizontal wheel never counts.
    const struct {
        const char* what;
        std::vector<InputEvent> events;
        int delta;
    } cases[] = {
        {"one notch away", {Scrolled(1)}, 1},
        {"one notch towards", {Scrolled(-1)}, -1},
        {"several turns: the last one", {Scrolled(1), Scrolled(1), Scrolled(-1)}, -1},
        {"a fast turn", {Scrolled(3)}, 3},
        {"the horizontal wheel", {Scrolled(1, Tarn::MouseWheel::Horizontal)}, 0},
        {"half notches make a whole one", {Scrolled(0.5f), Scrolled(0.5f)}, 1},
        {"a part notch leaves the last whole turn", {Scrolled(2), Scrolled(0.25f)}, 2},
        {"nonsense values", {Scrolled(std::numeric_limits<float>::quiet_NaN()), Scrolled(1e30f)}, 0},
    };
    for (const auto& c : cases) {
        Input input;
        Play(input, {c.events});
        EXPECT_EQ(input.GetMouseWheelDelta(), c.delta) << c.what;
        // A turn lasts one frame: the next frame reads 0.
        Play(input, {{}});
        EXPECT_EQ(input.GetMouseWheelDelta(), 0) << c.what << ", next frame";
    }
}

TEST(InputTest, WheelFractionsCarryAcrossFramesUntilTheTurnReverses)
{
    Input input;
    // Traced: 0.75 reads 0 and is kept; 0.5 more makes 1.25, read as 1. Turning back, -0.75 then
    // -0.5 make -1.25, read as -1.
    Play(input, {{Scrolled(0.75f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), 0);
    Play(input, {{Scrolled(0.5f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), 1);
    Play(input, {{Scrolled(-0.75f)}, {Scrolled(-0.5f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), -1);
}

// Axes take codes after the buttons, from Input::firstAxisCode on, so button and axis queries
// share one numbering; Tarn.Buttons below has south 0 and leftx 15.
constexpr int south = static_cast<int>(Tarn::Pads::Button::South);
constexpr int east = static_cast<int>(Tarn::Pads::Button::East);
constexpr int leftX = Input::firstAxisCode + static_cast<int>(Tarn::Pads::Axis::LeftX);
constexpr int rightTrigger = Input::firstAxisCode + static_cast<int>(Tarn::Pads::Axis::RightTrigger);

// Down, Pressed, Released of one pad's button as letters ('-' for false).
std::string ReadPad(const Input& input, int pad, int button)
{
    return std::string{input.IsGamepadDown(pad, button) ? 'D' : '-', input.IsGamepadPressed(pad, button) ? 'P' : '-',
                       input.IsGamepadReleased(pad, button) ? 'R' : '-'};
}

TEST(InputTest, TypedTextLastsOneFrame)
{
    Input input;
    // Backspace (8) and carriage return (13) are left out; ï comes back as its two UTF-8 bytes.
    Play(input, {{Text(U'N'), Text(U'a'), Text(8), Text(U'ï'), Text(13)}});
    EXPECT_EQ(input.GetTypedText(), "Na\xC3\xAF");
    // Typing does not press keys; keys do not type.
    EXPECT_EQ(Read(input, codeA), "----");
    // A frame with only a key press types nothing, and the earlier text is gone.
    Play(input, {{pressA}});
    EXPECT_EQ(input.GetTypedText(), "");
    Play(input, {{Text(U'a'), Text(U'a')}});
    EXPECT_EQ(input.GetTypedText(), "aa");
}

TEST(InputTest, GamepadsFromJoystickEvents)
{
    FakeJoysticks joysticks;
    Input input(joysticks);
    Play(input, {{}});
    // With no device described there are no pads.
    EXPECT_EQ(input.GetGamepadCount(), 0);
    EXPECT_FALSE(input.IsGamepadConnected(2));

    // An unknown pad plugged into the second slot gets the default layout:
    // south is raw button 0, the left stick X, the right trigger R.
    joysticks.devices[1] = {{"Test Pad", 0x1234, 0x5678}, std::bitset<Tarn::Pads::rawAxisCount>{0xFF}};
    Play(input, {{PadPlugged(Kind::JoystickConnected, 1), PadMoved(1, Tarn::Pads::RawAxis::R, -100.0f),
                  PadButton(Kind::JoystickPressed, 1, 0), PadMoved(1, Tarn::Pads::RawAxis::X, 100.0f)}});
    EXPECT_EQ(input.GetGamepadCount(), 1);
    EXPECT_TRUE(input.IsGamepadConnected(2));
    EXPECT_EQ(input.GetGamepadName(2), "Test Pad");
    EXPECT_EQ(ReadPad(input, 2, south), "DP-");
    // Raw X at 100 gives left X 1; raw R at -100, a trigger at rest, gives the right trigger 0.
    EXPECT_EQ(input.GetGamepadAxis(2, leftX), 1.0f);
    EXPECT_EQ(input.GetGamepadAxis(2, rightTrigger), 0.0f);

    Play(input, {{PadMoved(1, Tarn::Pads::RawAxis::R, 100.0f)}});
    // Held into the next frame, south is down but no longer pressed; R at 100 makes the trigger 1.
    EXPECT_EQ(ReadPad(input, 2, south), "D--");
    EXPECT_EQ(input.GetGamepadAxis(2, rightTrigger), 1.0f);
    Play(input, {{PadButton(Kind::JoystickReleased, 1, 0)}});
    EXPECT_EQ(ReadPad(input, 2, south), "--R");

    // Unplugged while a button is held: released in that frame, then gone.
    Play(input, {{PadButton(Kind::JoystickPressed, 1, 1)}, {PadPlugged(Kind::JoystickDisconnected, 1)}});
    EXPECT_EQ(input.GetGamepadCount(), 0);
    EXPECT_FALSE(input.IsGamepadConnected(2));
    EXPECT_EQ(ReadPad(input, 2, east), "---");
    // A pad that is gone has no name, and its button reads neutral.
    EXPECT_EQ(input.GetGamepadName(2), std::nullopt);
}

TEST(InputTest, GamepadQueriesOutsideTheRangesAreNeutral)
{
    FakeJoysticks joysticks;
    // Every slot has a device, and no connect events for them are sent: a pad whose slot the
    // source describes is counted without one.
    for (int slot = 0; slot < Input::padCount; ++slot)
        joysticks.devices[slot] = {{"Pad", 0, 0}, std::bitset<Tarn::Pads::rawAxisCount>{0xFF}};
    Input input(joysticks);
    // Every pad has every raw button down and every axis pushed, so a wrong
    // index would show.
    std::vector<InputEvent> everything;
    for (int pad = 0; pad < Input::padCount; ++pad) {
        for (int button = 0; button < Tarn::Pads::rawButtonCount; ++button)
            everything.push_back(PadButton(Kind::JoystickPressed, pad, button));
        for (int axis = 0; axis < Tarn::Pads::rawAxisCount; ++axis) everything.push_back(PadMoved(pad, axis, 100.0f));
    }
    // Events for joysticks outside the slots are ignored.
    for (const int joystick : {8, 1000, INT_MAX, -1, INT_MIN}) {
        everything.push_back(PadPlugged(Kind::JoystickConnected, joystick));
        everything.push_back(PadButton(Kind::JoystickPressed, joystick, 0));
    }
    Play(input, {everything});
    // Pads answer as 1 to padCount: slot 0 is pad 1 and the last slot is pad padCount.
    EXPECT_EQ(input.GetGamepadCount(), Input::padCount);
    EXPECT_EQ(ReadPad(input, 1, south), "DP-");
    EXPECT_EQ(ReadPad(input, Input::padCount, south), "DP-");
    EXPECT_EQ(input.GetGamepadAxis(Input::padCount, leftX), 1.0f);
    // Pad 0, negative pads and pads above padCount read neutral and have no name.
    for (const int pad : {0, -1, Input::padCount + 1, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(input.IsGamepadConnected(pad)) << pad;
        EXPECT_EQ(ReadPad(input, pad, south), "---") << pad;
        EXPECT_EQ(input.GetGamepadAxis(pad, leftX), 0.0f) << pad;
        EXPECT_EQ(input.GetGamepadName(pad), std::nullopt) << pad;
    }
    // An axis is not a button, nor a button an axis.
    for (const int button : {-1, leftX, rightTrigger + 1, INT_MAX, INT_MIN})
        EXPECT_EQ(ReadPad(input, 1, button), "---") << button;
    for (const int axis : {south, leftX - 1, rightTrigger + 1, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(input.GetGamepadAxis(1, axis), 0.0f) << axis;
}

TEST(InputTest, TypingAndPadsAllocateNothingInTheSteadyState)
{
    // The test needs AllocationCounter's counting of operator new and is skipped without it.
    if (!AllocationCounter::Available()) GTEST_SKIP() << "operator new cannot be counted here";
    FakeJoysticks joysticks;
    joysticks.devices[0] = {{"Pad", 0, 0}, std::bitset<Tarn::Pads::rawAxisCount>{0xFF}};
    Input input(joysticks);
    const std::vector<InputEvent> frame = {Text(U'é'), Text(U'\U0001F600'), PadButton(Kind::JoystickPressed, 0, 0),
                                           PadMoved(0, Tarn::Pads::RawAxis::X, 50.0f),
                                           PadButton(Kind::JoystickReleased, 0, 0)};
    // One frame first, so typed text and pad state may take their storage before counting starts.
    Play(input, {frame});
    AllocationCounter counter;
    float sum = 0.0f;
    // Each frame types two characters, one of them four bytes in UTF-8, and presses, moves and
    // releases a button of pad 1, the device in slot 0.
    for (int i = 0; i < 100; ++i) {
        input.Update();
        for (const InputEvent& event : frame) input.OnEvent(event);
        // sum uses the answers, and the check after the loop makes sure the queries ran.
        sum += static_cast<float>(input.GetTypedText().size()) + input.GetGamepadAxis(1, leftX);
        sum += input.IsGamepadReleased(1, south) ? 1.0f : 0.0f;
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(sum, 0.0f);
}

class InputLuaTest : public LuaFixture {
protected:
    // joysticks is declared before input and members are built in that order, so input is given a
    // source that already exists.
    InputLuaTest() { input.Register(L); }

    FakeJoysticks joysticks;
    Input input{joysticks};
};

TEST_F(InputLuaTest, KeysHoldEveryNameWithItsCode)
{
    const struct {
        const char* name;
        int code;
    } names[] = {
        {"A", 97},
        {"B", 98},
        {"C", 99},
        {"D", 100},
        {"E", 101},
        {"F", 102},
        {"G", 103},
        {"H", 104},
        {"I", 105},
        {"J", 106},
        {"K", 107},
        {"L", 108},
        {"M", 109},
        {"N", 110},
        {"O", 111},
        {"P", 112},
        {"Q", 113},
        {"R", 114},
        {"S", 115},
        {"T", 116},
        {"U", 117},
        {"V", 118},
        {"W", 119},
        {"X", 120},
        {"Y", 121},
        {"Z", 122},
        {"Num0", 48},
        {"Num1", 49},
        {"Num2", 50},
        {"Num3", 51},
        {"Num4", 52},
        {"Num5", 53},
        {"Num6", 54},
        {"Num7", 55},
        {"Num8", 56},
        {"Num9", 57},
        {"F1", 305},
        {"F2", 306},
        {"F3", 307},
        {"F4", 308},
        {"F5", 309},
        {"F6", 310},
        {"F7", 311},
        {"F8", 312},
        {"F9", 313},
        {"F10", 314},
        {"F11", 315},
        {"F12", 316},
        {"Escape", 256},
        {"Control", 257},
        {"Shift", 258},
        {"Alt", 259},
        {"Space", 277},
        {"Return", 278},
        {"Enter", 278},
        {"Back", 279},
        {"Tab", 280},
        {"PageUp", 281},
        {"PageDown", 282},
        {"End", 283},
        {"Home", 284},
        {"Delete", 286},
        {"Add", 287},
        {"Subtract", 288},
        {"Multiply", 289},
        {"Divide", 290},
        {"Left", 291},
        {"Right", 292},
        {"Up", 293},
        {"Down", 294},
        {"MouseLeft", 321},
        {"MouseRight", 322},
        {"MouseMiddle", 323},
    };
    // expected is Lua source for a table literal, run through a function so the chunk can return
    // it.
    std::string expected = "return {";
    for (const auto& n : names) expected += std::string(n.name) + "=" + std::to_string(n.code) + ",";
    expected += "}";
    // Both ways: every listed name has its code, and the table holds nothing else.
    EXPECT_EQ(Run("local expected = (function() " + expected +
                  " end)()\n"
                  "for name, code in pairs(expected) do\n"
                  "  assert(Tarn.Keys[name] == code, name .. ' is ' .. tostring(rawget(Tarn.Keys, name)))\n"
                  "end\n"
                  "for name in pairs(Tarn.Keys) do assert(expected[name], 'unexpected ' .. name) end"),
              "");
    // Enter and Return share 278, and letters use the code of their lowercase character.
    EXPECT_EQ(Eval("Tarn.Keys.Enter == Tarn.Keys.Return"), "true");
    EXPECT_EQ(Eval("Tarn.Keys.A == string.byte('a')"), "true");
}

TEST_F(InputLuaTest, MissingKeyNamesRaise)
{
    // Reading an absent name raises instead of giving nil: names are case-sensitive, and there is
    // no Insert, Pause, right-hand modifier, numpad key or F13.
    for (const char* name : {"Insert", "a", "Pause", "RControl", "Numpad0", "F13"})
        EXPECT_EQ(Run(std::string("local x = Tarn.Keys.") + name),
                  std::string("no static '") + name + "' in class 'Keys'");
}

TEST_F(InputLuaTest, QueriesReadTheEvents)
{
    Play(input, {{pressA, pressLeft, Moved(123, 45), Scrolled(-1)}});
    EXPECT_EQ(Eval("Tarn.Input:IsDown(Tarn.Keys.A)"), "true");
    EXPECT_EQ(Eval("Tarn.Input:IsPressed(Tarn.Keys.MouseLeft)"), "true");
    EXPECT_EQ(Eval("Tarn.Input:WasDown(Tarn.Keys.A)"), "false");
    EXPECT_EQ(Eval("Tarn.Input:IsReleased(Tarn.Keys.A)"), "false");
    EXPECT_EQ(Eval("Tarn.Input:GetMouseX() .. ',' .. Tarn.Input:GetMouseY()"), "123,45");
    EXPECT_EQ(Eval("Tarn.Input:GetMouseWheelDelta()"), "-1");
    // Codes are rounded like every number argument: 97.4 is 97, 96.5 is 96.
    EXPECT_EQ(Eval("Tarn.Input:IsDown(97.4)"), "true");
    EXPECT_EQ(Eval("Tarn.Input:IsDown(96.5)"), "false");
    // Out-of-range, huge and NaN codes read false rather than raise.
    for (const char* code : {"-1", "324", "1e12", "-1e12", "0/0"})
        EXPECT_EQ(Eval(std::string("Tarn.Input:IsDown(") + code + ")"), "false") << code;
    // A wrong argument type raises with the list of overloads; calling with a dot instead of a
    // colon passes no Input and fails the same way.
    EXPECT_EQ(Run("Tarn.Input:IsDown('a')"), "No matching overload found, candidates:\nTarn.Input:IsDown(number)");
    EXPECT_EQ(Run("Tarn.Input.GetMouseX()"), "No matching overload found, candidates:\nTarn.Input:GetMouseX()");
}

TEST_F(InputLuaTest, ButtonsHoldEveryControlName)
{
    // Buttons run from 0 to 14 and the axes follow from 15 in the same table, all with lowercase
    // names.
    EXPECT_EQ(Run("local expected = { south = 0, east = 1, west = 2, north = 3, back = 4, guide = 5, start = 6,\n"
                  "  leftstick = 7, rightstick = 8, leftshoulder = 9, rightshoulder = 10,\n"
                  "  dpup = 11, dpdown = 12, dpleft = 13, dpright = 14,\n"
                  "  leftx = 15, lefty = 16, rightx = 17, righty = 18, lefttrigger = 19, righttrigger = 20 }\n"
                  "for name, code in pairs(expected) do\n"
                  "  assert(Tarn.Buttons[name] == code, name .. ' is ' .. tostring(rawget(Tarn.Buttons, name)))\n"
                  "end\n"
                  "for name in pairs(Tarn.Buttons) do assert(expected[name], 'unexpected ' .. name) end"),
              "");
    // Only the exact lowercase names exist; other spellings raise.
    for (const char* name : {"South", "a", "dpadup", "triggerleft"})
        EXPECT_EQ(Run(std::string("local x = Tarn.Buttons.") + name),
                  std::string("no static '") + name + "' in class 'Buttons'");
}

TEST_F(InputLuaTest, TypedTextAndGamepadsFromScripts)
{
    // The name holds UTF-8 bytes and comes back unchanged.
    joysticks.devices[0] = {{"Pad \xC3\xA9", 0x0baa, 0x0cbb}, std::bitset<Tarn::Pads::rawAxisCount>{0xFF}};
    Play(input, {{Text(U'h'), Text(U'\u00E9'), PadButton(Kind::JoystickPressed, 0, 3)}});
    EXPECT_EQ(Eval("Tarn.Input:GetTypedText()"), "h\xC3\xA9");
    EXPECT_EQ(Eval("Tarn.Input:GetGamepadCount()"), "1");
    // Scripts number pads from 1: slot 0 is pad 1, and pad 2, with nothing plugged in, has nil for
    // a name.
    EXPECT_EQ(Eval("Tarn.Input:GetGamepadName(1)"), "Pad \xC3\xA9");
    EXPECT_EQ(Eval("Tarn.Input:GetGamepadName(2)"), "nil");
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadConnected(1)"), "true");
    // The default layout: raw button 3 is north.
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadPressed(1, Tarn.Buttons.north)"), "true");
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadDown(1, Tarn.Buttons.south)"), "false");
    // No axis has moved yet, so the trigger reads 0.
    EXPECT_EQ(Eval("Tarn.Input:GetGamepadAxis(1, Tarn.Buttons.lefttrigger)"), "0");

    // A mapping for this pad, by its ids: raw button 3 becomes south at once.
    EXPECT_EQ(Eval("Tarn.Input:AddGamepadMappings('03000000aa0b0000bb0c000000000000,Mine,a:b3,platform:Linux,\\n"
                   "# a comment\\nnonsense\\n03000000aa0b0000bb0c000000000000,Other,a:b1,platform:Windows,')"),
              "1");
    // The count is 1: the comment and the nonsense line are skipped, and of the two lines with
    // this pad's ids (aa0b and bb0c, vendor 0x0baa and product 0x0cbb byte-swapped) only one is
    // taken. Its a:b3 makes raw button 3 south, so the button held since earlier is now down on
    // south and up on north.
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadDown(1, Tarn.Buttons.south)"), "true");
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadDown(1, Tarn.Buttons.north)"), "false");
    // An empty string adds nothing and answers 0.
    EXPECT_EQ(Eval("Tarn.Input:AddGamepadMappings('')"), "0");

    // Pad numbers are rounded like every number argument.
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadDown(1.4, Tarn.Buttons.south)"), "true");
    // 0.5 rounds to pad 0, which never has a pad.
    EXPECT_EQ(Eval("Tarn.Input:IsGamepadDown(0.5, Tarn.Buttons.south)"), "false");
    // Wrong argument types raise, naming the expected overload.
    EXPECT_EQ(Run("Tarn.Input:AddGamepadMappings(12)"),
              "No matching overload found, candidates:\nTarn.Input:AddGamepadMappings(string)");
    EXPECT_EQ(Run("Tarn.Input:IsGamepadDown(1, 'south')"),
              "No matching overload found, candidates:\nTarn.Input:IsGamepadDown(number, number)");
    EXPECT_EQ(Run("Tarn.Input:GetTypedText(1)"), "No matching overload found, candidates:\nTarn.Input:GetTypedText()");
}

}  // namespace
