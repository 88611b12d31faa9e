// SFML's events in the engine's terms: every key by its input code, mouse
// buttons, the wheel, joysticks, and the events the engine has no use for.

#include "DesktopEvents.h"
#include "GamepadControls.h"
#include "KeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sf::Keyboard;
using Tarn::InputEvent;
using Tarn::InputEventKind;
using Tarn::KeyCodeOf;

// Letters and digits take their lowercase ASCII values (A is 97, Num0 is 48). Every other sampled
// key takes a code from 256 for Escape up to 320 for Pause.
TEST(DesktopEventsTest, KeysTakeTheClassicNumbers)
{
    const struct {
        Keyboard::Key key;
        int code;
    } cases[] = {
        {Keyboard::A, 97},         {Keyboard::M, 109},         {Keyboard::Z, 122},         {Keyboard::Num0, 48},
        {Keyboard::Num5, 53},      {Keyboard::Num9, 57},       {Keyboard::Escape, 256},    {Keyboard::LControl, 257},
        {Keyboard::LShift, 258},   {Keyboard::LAlt, 259},      {Keyboard::LSystem, 260},   {Keyboard::RControl, 261},
        {Keyboard::RShift, 262},   {Keyboard::RAlt, 263},      {Keyboard::RSystem, 264},   {Keyboard::Menu, 265},
        {Keyboard::LBracket, 266}, {Keyboard::RBracket, 267},  {Keyboard::Semicolon, 268}, {Keyboard::Comma, 269},
        {Keyboard::Period, 270},   {Keyboard::Quote, 271},     {Keyboard::Slash, 272},     {Keyboard::Backslash, 273},
        {Keyboard::Tilde, 274},    {Keyboard::Equal, 275},     {Keyboard::Hyphen, 276},    {Keyboard::Space, 277},
        {Keyboard::Enter, 278},    {Keyboard::Backspace, 279}, {Keyboard::Tab, 280},       {Keyboard::PageUp, 281},
        {Keyboard::PageDown, 282}, {Keyboard::End, 283},       {Keyboard::Home, 284},      {Keyboard::Insert, 285},
        {Keyboard::Delete, 286},   {Keyboard::Add, 287},       {Keyboard::Subtract, 288},  {Keyboard::Multiply, 289},
        {Keyboard::Divide, 290},   {Keyboard::Left, 291},      {Keyboard::Right, 292},     {Keyboard::Up, 293},
        {Keyboard::Down, 294},     {Keyboard::Numpad0, 295},   {Keyboard::Numpad9, 304},   {Keyboard::F1, 305},
        {Keyboard::F12, 316},      {Keyboard::F13, 317},       {Keyboard::F15, 319},       {Keyboard::Pause, 320},
    };
    // The stream prints the SFML enum as its number, which identifies the failing row.
    for (const auto& c : cases) EXPECT_EQ(KeyCodeOf(c.key), c.code) << "SFML key " << c.key;
}

TEST(DesktopEventsTest, EveryKeyHasItsOwnCode)
{
    // Counts how many SFML keys land on each code, indexed by code.
    std::vector<int> keysOfCode(Tarn::KeyCodes::count, 0);
    for (int key = 0; key < Keyboard::KeyCount; ++key) {
        const int code = KeyCodeOf(static_cast<Keyboard::Key>(key));
        // ASSERT ends the test before an invalid code is used as an index below.
        ASSERT_TRUE(code != Tarn::KeyCodes::none && Tarn::KeyCodes::IsKey(code)) << "SFML key " << key;
        // The pre-increment gives 1 only the first time a code is seen, so a second key sharing a
        // code fails here.
        EXPECT_EQ(++keysOfCode[static_cast<std::size_t>(code)], 1) << "code " << code;
    }
}

TEST(DesktopEventsTest, KeysOutsideTheListHaveNoCode)
{
    // Unknown, KeyCount itself, a negative value and one well past the end all lie outside 0 to
    // KeyCount - 1.
    for (const Keyboard::Key key : {Keyboard::Unknown, Keyboard::KeyCount, static_cast<Keyboard::Key>(-7),
                                    static_cast<Keyboard::Key>(Keyboard::KeyCount + 20)})
        EXPECT_EQ(KeyCodeOf(key), Tarn::KeyCodes::none) << "SFML key " << key;
}

// The value-initialised event leaves every field a test does not set at zero.
sf::Event Sfml(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    return event;
}

TEST(DesktopEventsTest, EventsCarryTheirFields)
{
    sf::Event key = Sfml(sf::Event::KeyReleased);
    // SFML's KeyEvent fields run code, alt, control, shift, system, so alt and shift are set. This
    // matches the expected modifiers below.
    key.key = {Keyboard::F12, true, false, true, false};
    sf::Event button = Sfml(sf::Event::MouseButtonPressed);
    // A negative x checks that coordinates keep their sign.
    button.mouseButton = {sf::Mouse::XButton2, -5, 7};
    sf::Event wheel = Sfml(sf::Event::MouseWheelScrolled);
    // The fields are wheel, delta, x, y, and a fractional negative delta must pass unrounded.
    wheel.mouseWheelScroll = {sf::Mouse::HorizontalWheel, -0.5f, 3, 4};
    sf::Event resized = Sfml(sf::Event::Resized);
    resized.size = {640, 480};
    sf::Event axis = Sfml(sf::Event::JoystickMoved);
    // The fields are joystick id, axis, position. PovY is the raw axis expected below.
    axis.joystickMove = {3, sf::Joystick::PovY, -37.5f};
    sf::Event pad = Sfml(sf::Event::JoystickButtonReleased);
    pad.joystickButton = {7, 31};
    sf::Event text = Sfml(sf::Event::TextEntered);
    // A code point above 0xFFFF, so the character must reach the engine whole, not cut to 16 bits.
    text.text.unicode = 0x1F600;

    // A false return is reported with the event type, and the comparison still runs on the
    // default-built result.
    const auto translated = [](const sf::Event& from) {
        InputEvent to;
        EXPECT_TRUE(Tarn::TranslateEvent(from, to)) << from.type;
        return to;
    };
    InputEvent expected;
    expected.kind = InputEventKind::KeyReleased;
    expected.key = Tarn::KeyCodes::f12;
    expected.modifiers.alt = true;
    expected.modifiers.shift = true;
    EXPECT_TRUE(translated(key) == expected);

    // Resetting to {} makes every field not set for this event take its default, so leftovers from
    // the previous case cannot mask a mismatch.
    expected = {};
    expected.kind = InputEventKind::MousePressed;
    expected.button = Tarn::MouseButton::Extra2;
    expected.x = -5;
    expected.y = 7;
    EXPECT_TRUE(translated(button) == expected);

    expected = {};
    expected.kind = InputEventKind::WheelScrolled;
    expected.wheel = Tarn::MouseWheel::Horizontal;
    expected.delta = -0.5f;
    expected.x = 3;
    expected.y = 4;
    EXPECT_TRUE(translated(wheel) == expected);

    expected = {};
    expected.kind = InputEventKind::Resized;
    expected.width = 640;
    expected.height = 480;
    EXPECT_TRUE(translated(resized) == expected);

    expected = {};
    expected.kind = InputEventKind::JoystickMoved;
    expected.joystick = 3;
    expected.axis = Tarn::Pads::RawAxis::PovY;
    expected.position = -37.5f;
    EXPECT_TRUE(translated(axis) == expected);

    expected = {};
    expected.kind = InputEventKind::JoystickReleased;
    expected.joystick = 7;
    expected.joystickButton = 31;
    EXPECT_TRUE(translated(pad) == expected);

    expected = {};
    expected.kind = InputEventKind::Text;
    expected.character = 0x1F600;
    EXPECT_TRUE(translated(text) == expected);
}

// SFML reports one turn of a vertical wheel twice, as MouseWheelMoved and
// as MouseWheelScrolled: only the second reaches the engine, so it counts
// once. Touches and sensors have no use in the engine.
TEST(DesktopEventsTest, EventsTheEngineHasNoUseForAreLeftOut)
{
    for (const auto type : {sf::Event::MouseWheelMoved, sf::Event::TouchBegan, sf::Event::TouchMoved,
                            sf::Event::TouchEnded, sf::Event::SensorChanged}) {
        InputEvent to;
        EXPECT_FALSE(Tarn::TranslateEvent(Sfml(type), to)) << type;
    }
    // The sweep over every event type pins the boundary: each type before TouchBegan translates
    // except MouseWheelMoved, and TouchBegan and all later types up to Count do not.
    for (int type = 0; type < sf::Event::Count; ++type) {
        InputEvent to;
        const bool translated = Tarn::TranslateEvent(Sfml(static_cast<sf::Event::EventType>(type)), to);
        EXPECT_EQ(translated, type < sf::Event::TouchBegan && type != sf::Event::MouseWheelMoved) << type;
    }
}

}  // namespace
