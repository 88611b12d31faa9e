#include "Input.h"
#include "Support/LuaFixture.h"

#include <SFML/Window/Event.hpp>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace {

using sf::Keyboard;
using Tarn::Input;

sf::Event Plain(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    return event;
}

sf::Event Key(sf::Event::EventType type, Keyboard::Key key)
{
    sf::Event event = Plain(type);
    event.key.code = key;
    return event;
}

sf::Event Button(sf::Event::EventType type, sf::Mouse::Button button)
{
    sf::Event event = Plain(type);
    event.mouseButton.button = button;
    return event;
}

sf::Event Moved(int x, int y)
{
    sf::Event event = Plain(sf::Event::MouseMoved);
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return event;
}

sf::Event Scrolled(float delta, sf::Mouse::Wheel wheel = sf::Mouse::VerticalWheel)
{
    sf::Event event = Plain(sf::Event::MouseWheelScrolled);
    event.mouseWheelScroll.wheel = wheel;
    event.mouseWheelScroll.delta = delta;
    return event;
}

// The deprecated twin SFML sends with every vertical turn.
sf::Event WheelMoved(int delta)
{
    sf::Event event = Plain(sf::Event::MouseWheelMoved);
    event.mouseWheel.delta = delta;
    return event;
}

const sf::Event pressA = Key(sf::Event::KeyPressed, Keyboard::A);
const sf::Event releaseA = Key(sf::Event::KeyReleased, Keyboard::A);
const sf::Event pressLeft = Button(sf::Event::MouseButtonPressed, sf::Mouse::Left);
const sf::Event releaseLeft = Button(sf::Event::MouseButtonReleased, sf::Mouse::Left);
const sf::Event cursorLeft = Plain(sf::Event::MouseLeft);
const sf::Event lostFocus = Plain(sf::Event::LostFocus);
const sf::Event gainedFocus = Plain(sf::Event::GainedFocus);

constexpr int codeA = 'a';
constexpr int mouseLeft = Tarn::KeyCodes::mouseLeft;

using Frames = std::vector<std::vector<sf::Event>>;

// Runs frames as the game loop does: Update, then the frame's events.
void Play(Input& input, const Frames& frames)
{
    for (const auto& events : frames) {
        input.Update();
        for (const sf::Event& event : events) input.OnEvent(event);
    }
}

// The four queries of one code as letters: Down, Was down, Pressed, Released ('-' for false).
std::string Read(const Input& input, int code)
{
    return std::string{input.IsDown(code) ? 'D' : '-', input.WasDown(code) ? 'W' : '-',
                       input.IsPressed(code) ? 'P' : '-', input.IsReleased(code) ? 'R' : '-'};
}

TEST(InputTest, StartsIdle)
{
    Input input;
    for (int code = 0; code < Tarn::KeyCodes::count; ++code) EXPECT_EQ(Read(input, code), "----") << code;
    EXPECT_EQ(input.GetMouseX(), 0);
    EXPECT_EQ(input.GetMouseY(), 0);
    EXPECT_EQ(input.GetMouseWheelDelta(), 0);
}

TEST(InputTest, KeyAndButtonHistories)
{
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
        Input input;
        Play(input, c.frames);
        EXPECT_EQ(Read(input, c.code), c.read) << c.what;
    }
}

TEST(InputTest, CursorLeavingReleasesEveryHeldButton)
{
    Input input;
    Play(input, {{Button(sf::Event::MouseButtonPressed, sf::Mouse::Right),
                  Button(sf::Event::MouseButtonPressed, sf::Mouse::Middle)},
                 {cursorLeft}});
    EXPECT_EQ(Read(input, Tarn::KeyCodes::mouseRight), "-W-R");
    EXPECT_EQ(Read(input, Tarn::KeyCodes::mouseMiddle), "-W-R");
    EXPECT_EQ(Read(input, mouseLeft), "----");
}

TEST(InputTest, ExtraButtonsCountAsLeft)
{
    for (const sf::Mouse::Button button : {sf::Mouse::XButton1, sf::Mouse::XButton2}) {
        Input input;
        Play(input, {{Button(sf::Event::MouseButtonPressed, button)}});
        EXPECT_EQ(Read(input, mouseLeft), "D-P-") << "button " << button;
        Play(input, {{Button(sf::Event::MouseButtonReleased, button)}});
        EXPECT_EQ(Read(input, mouseLeft), "-W-R") << "button " << button;
    }
}

TEST(InputTest, RightHandModifiersHaveTheirOwnCodes)
{
    Input input;
    Play(input, {{Key(sf::Event::KeyPressed, Keyboard::RControl), Key(sf::Event::KeyPressed, Keyboard::RShift),
                  Key(sf::Event::KeyPressed, Keyboard::RAlt)}});
    for (const int right : {261, 262, 263}) EXPECT_TRUE(input.IsDown(right)) << right;
    // Keys.Control, Keys.Shift and Keys.Alt: the left-hand keys.
    for (const int left : {257, 258, 259}) EXPECT_FALSE(input.IsDown(left)) << left;
}

TEST(InputTest, KeysWithoutACodeChangeNothing)
{
    Input input;
    Play(input,
         {{Key(sf::Event::KeyPressed, Keyboard::Unknown), Key(sf::Event::KeyPressed, Keyboard::KeyCount),
           Plain(sf::Event::TextEntered), Plain(sf::Event::JoystickButtonPressed), Plain(sf::Event::MouseEntered)}});
    for (int code = 0; code < Tarn::KeyCodes::count; ++code) EXPECT_EQ(Read(input, code), "----") << code;
}

TEST(InputTest, CodesOutsideTheTableAnswerFalse)
{
    Input input;
    // Every code that has a state is down, so a wrapped or unchecked index would show.
    std::vector<sf::Event> everything;
    for (int key = Keyboard::A; key < Keyboard::KeyCount; ++key)
        everything.push_back(Key(sf::Event::KeyPressed, static_cast<Keyboard::Key>(key)));
    for (const sf::Mouse::Button button : {sf::Mouse::Left, sf::Mouse::Right, sf::Mouse::Middle})
        everything.push_back(Button(sf::Event::MouseButtonPressed, button));
    Play(input, {everything});
    EXPECT_EQ(Read(input, 0), "----");
    EXPECT_EQ(Read(input, 320), "D-P-");
    EXPECT_EQ(Read(input, 323), "D-P-");
    Play(input, {{}});
    EXPECT_EQ(Read(input, 323), "DW--");
    for (const int code : {324, 325, 1000, INT_MAX, -1, -324, INT_MIN}) EXPECT_EQ(Read(input, code), "----") << code;
}

TEST(InputTest, MousePositionKeepsTheLastMove)
{
    Input input;
    Play(input, {{Moved(10, 20), Moved(799, 599)}});
    EXPECT_EQ(input.GetMouseX(), 799);
    EXPECT_EQ(input.GetMouseY(), 599);
    Play(input, {{cursorLeft}, {}});
    EXPECT_EQ(input.GetMouseX(), 799);
    EXPECT_EQ(input.GetMouseY(), 599);
}

TEST(InputTest, WheelReportsTheLastTurnOfTheFrame)
{
    const struct {
        const char* what;
        std::vector<sf::Event> events;
        int delta;
    } cases[] = {
        {"one notch away", {Scrolled(1)}, 1},
        {"one notch towards", {Scrolled(-1)}, -1},
        {"several turns: the last one", {Scrolled(1), Scrolled(1), Scrolled(-1)}, -1},
        {"a fast turn", {Scrolled(3)}, 3},
        {"the twin event is not counted again", {Scrolled(1), WheelMoved(1)}, 1},
        {"the twin event alone", {WheelMoved(1)}, 0},
        {"the horizontal wheel", {Scrolled(1, sf::Mouse::HorizontalWheel)}, 0},
        {"half notches make a whole one", {Scrolled(0.5f), Scrolled(0.5f)}, 1},
        {"a part notch leaves the last whole turn", {Scrolled(2), Scrolled(0.25f)}, 2},
        {"nonsense values", {Scrolled(std::numeric_limits<float>::quiet_NaN()), Scrolled(1e30f)}, 0},
    };
    for (const auto& c : cases) {
        Input input;
        Play(input, {c.events});
        EXPECT_EQ(input.GetMouseWheelDelta(), c.delta) << c.what;
        Play(input, {{}});
        EXPECT_EQ(input.GetMouseWheelDelta(), 0) << c.what << ", next frame";
    }
}

TEST(InputTest, WheelFractionsCarryAcrossFramesUntilTheTurnReverses)
{
    Input input;
    Play(input, {{Scrolled(0.75f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), 0);
    Play(input, {{Scrolled(0.5f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), 1);
    Play(input, {{Scrolled(-0.75f)}, {Scrolled(-0.5f)}});
    EXPECT_EQ(input.GetMouseWheelDelta(), -1);
}

class InputLuaTest : public LuaFixture {
protected:
    InputLuaTest() { input.Register(L); }

    Input input;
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
    EXPECT_EQ(Eval("Tarn.Keys.Enter == Tarn.Keys.Return"), "true");
    EXPECT_EQ(Eval("Tarn.Keys.A == string.byte('a')"), "true");
}

TEST_F(InputLuaTest, MissingKeyNamesRaise)
{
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
    for (const char* code : {"-1", "324", "1e12", "-1e12", "0/0"})
        EXPECT_EQ(Eval(std::string("Tarn.Input:IsDown(") + code + ")"), "false") << code;
    EXPECT_EQ(Run("Tarn.Input:IsDown('a')"), "No matching overload found, candidates:\nTarn.Input:IsDown(number)");
    EXPECT_EQ(Run("Tarn.Input.GetMouseX()"), "No matching overload found, candidates:\nTarn.Input:GetMouseX()");
}

}  // namespace
