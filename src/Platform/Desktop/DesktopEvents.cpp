/*
 * Translates SFML window events into InputEvents. Keys are looked up in an array indexed by SFML's
 * key number, built at compile time from the key table. Mouse and joystick fields are copied
 * across, with each joystick id turned into an int slot. Events the engine does not handle return
 * false, and PollEvent then moves on to the next SFML event.
 */
#include "DesktopEvents.h"

#include "KeyCodes.h"

#include <array>
#include <utility>

namespace Tarn {

namespace {

using K = sf::Keyboard;

// Every key SFML names, with its input code.
constexpr std::pair<K::Key, int> keyCodes[] = {
    {K::A, 'a'},
    {K::B, 'b'},
    {K::C, 'c'},
    {K::D, 'd'},
    {K::E, 'e'},
    {K::F, 'f'},
    {K::G, 'g'},
    {K::H, 'h'},
    {K::I, 'i'},
    {K::J, 'j'},
    {K::K, 'k'},
    {K::L, 'l'},
    {K::M, 'm'},
    {K::N, 'n'},
    {K::O, 'o'},
    {K::P, 'p'},
    {K::Q, 'q'},
    {K::R, 'r'},
    {K::S, 's'},
    {K::T, 't'},
    {K::U, 'u'},
    {K::V, 'v'},
    {K::W, 'w'},
    {K::X, 'x'},
    {K::Y, 'y'},
    {K::Z, 'z'},
    {K::Num0, '0'},
    {K::Num1, '1'},
    {K::Num2, '2'},
    {K::Num3, '3'},
    {K::Num4, '4'},
    {K::Num5, '5'},
    {K::Num6, '6'},
    {K::Num7, '7'},
    {K::Num8, '8'},
    {K::Num9, '9'},
    {K::Escape, KeyCodes::escape},
    {K::LControl, KeyCodes::leftControl},
    {K::LShift, KeyCodes::leftShift},
    {K::LAlt, KeyCodes::leftAlt},
    {K::LSystem, KeyCodes::leftSystem},
    {K::RControl, KeyCodes::rightControl},
    {K::RShift, KeyCodes::rightShift},
    {K::RAlt, KeyCodes::rightAlt},
    {K::RSystem, KeyCodes::rightSystem},
    {K::Menu, KeyCodes::menu},
    {K::LBracket, KeyCodes::leftBracket},
    {K::RBracket, KeyCodes::rightBracket},
    {K::Semicolon, KeyCodes::semicolon},
    {K::Comma, KeyCodes::comma},
    {K::Period, KeyCodes::period},
    {K::Quote, KeyCodes::quote},
    {K::Slash, KeyCodes::slash},
    {K::Backslash, KeyCodes::backslash},
    {K::Tilde, KeyCodes::tilde},
    {K::Equal, KeyCodes::equal},
    {K::Hyphen, KeyCodes::hyphen},
    {K::Space, KeyCodes::space},
    {K::Enter, KeyCodes::enter},
    {K::Backspace, KeyCodes::backspace},
    {K::Tab, KeyCodes::tab},
    {K::PageUp, KeyCodes::pageUp},
    {K::PageDown, KeyCodes::pageDown},
    {K::End, KeyCodes::end},
    {K::Home, KeyCodes::home},
    {K::Insert, KeyCodes::insert},
    {K::Delete, KeyCodes::del},
    {K::Add, KeyCodes::add},
    {K::Subtract, KeyCodes::subtract},
    {K::Multiply, KeyCodes::multiply},
    {K::Divide, KeyCodes::divide},
    {K::Left, KeyCodes::left},
    {K::Right, KeyCodes::right},
    {K::Up, KeyCodes::up},
    {K::Down, KeyCodes::down},
    {K::Numpad0, KeyCodes::numpad0},
    {K::Numpad1, KeyCodes::numpad1},
    {K::Numpad2, KeyCodes::numpad2},
    {K::Numpad3, KeyCodes::numpad3},
    {K::Numpad4, KeyCodes::numpad4},
    {K::Numpad5, KeyCodes::numpad5},
    {K::Numpad6, KeyCodes::numpad6},
    {K::Numpad7, KeyCodes::numpad7},
    {K::Numpad8, KeyCodes::numpad8},
    {K::Numpad9, KeyCodes::numpad9},
    {K::F1, KeyCodes::f1},
    {K::F2, KeyCodes::f2},
    {K::F3, KeyCodes::f3},
    {K::F4, KeyCodes::f4},
    {K::F5, KeyCodes::f5},
    {K::F6, KeyCodes::f6},
    {K::F7, KeyCodes::f7},
    {K::F8, KeyCodes::f8},
    {K::F9, KeyCodes::f9},
    {K::F10, KeyCodes::f10},
    {K::F11, KeyCodes::f11},
    {K::F12, KeyCodes::f12},
    {K::F13, KeyCodes::f13},
    {K::F14, KeyCodes::f14},
    {K::F15, KeyCodes::f15},
    {K::Pause, KeyCodes::pause},
};
// The table must have exactly KeyCount entries, so a key added to or removed from SFML's
// enumeration fails the build.
static_assert(std::size(keyCodes) == K::KeyCount);

// The table by SFML key, for lookups without a search.
constexpr std::array<int, K::KeyCount> KeyCodesBySfmlKey()
{
    // Keys that do not appear in the table keep a code of 0.
    std::array<int, K::KeyCount> codes{};
    // Each key's enumeration value is its index, so a lookup is a single array read.
    for (const auto& [key, code] : keyCodes) codes[static_cast<std::size_t>(key)] = code;
    return codes;
}
// Built at compile time: no startup work and no search at run time.
constexpr std::array<int, K::KeyCount> codesBySfmlKey = KeyCodesBySfmlKey();

MouseButton ButtonOf(sf::Mouse::Button button)
{
    // The default case makes Left the answer for sf::Mouse::Left and for any button value not
    // named here.
    switch (button) {
    case sf::Mouse::Right:
        return MouseButton::Right;
    case sf::Mouse::Middle:
        return MouseButton::Middle;
    case sf::Mouse::XButton1:
        return MouseButton::Extra1;
    case sf::Mouse::XButton2:
        return MouseButton::Extra2;
    default:
        return MouseButton::Left;
    }
}

// Joystick numbers are unsigned in SFML's events; one past int's range reads
// as negative, which the gamepads ignore like any slot out of range.
int Slot(unsigned int joystickId) { return static_cast<int>(joystickId); }

void Key(InputEventKind kind, const sf::Event::KeyEvent& key, InputEvent& to)
{
    to.kind = kind;
    to.key = KeyCodeOf(key.code);
    // The brace order must match the declaration order of the modifier fields.
    to.modifiers = {key.alt, key.control, key.shift, key.system};
}

// Shared by the wheel, button and move events, which all carry a pointer position.
void Mouse(InputEventKind kind, int x, int y, InputEvent& to)
{
    to.kind = kind;
    to.x = x;
    to.y = y;
}

}  // namespace

int KeyCodeOf(sf::Keyboard::Key key)
{
    const auto index = static_cast<std::size_t>(key);
    // sf::Keyboard::Unknown is -1. Converted to size_t it becomes the largest value, which fails
    // the size test and gives KeyCodes::none.
    return index < codesBySfmlKey.size() ? codesBySfmlKey[index] : KeyCodes::none;
}

bool TranslateEvent(const sf::Event& from, InputEvent& to)
{
    // Resetting first means fields from an earlier event never leak into this one, since each case
    // fills only its own fields.
    to = InputEvent();
    using E = sf::Event;
    switch (from.type) {
    case E::Closed:
        to.kind = InputEventKind::Closed;
        return true;
    case E::Resized:
        to.kind = InputEventKind::Resized;
        // SFML's unsigned sizes become ints.
        to.width = static_cast<int>(from.size.width);
        to.height = static_cast<int>(from.size.height);
        return true;
    case E::LostFocus:
        to.kind = InputEventKind::FocusLost;
        return true;
    case E::GainedFocus:
        to.kind = InputEventKind::FocusGained;
        return true;
    case E::TextEntered:
        to.kind = InputEventKind::Text;
        // The code point is passed on unfiltered, control characters included.
        to.character = from.text.unicode;
        return true;
    case E::KeyPressed:
        Key(InputEventKind::KeyPressed, from.key, to);
        return true;
    case E::KeyReleased:
        Key(InputEventKind::KeyReleased, from.key, to);
        return true;
    case E::MouseWheelScrolled:
        Mouse(InputEventKind::WheelScrolled, from.mouseWheelScroll.x, from.mouseWheelScroll.y, to);
        to.wheel =
            from.mouseWheelScroll.wheel == sf::Mouse::HorizontalWheel ? MouseWheel::Horizontal : MouseWheel::Vertical;
        to.delta = from.mouseWheelScroll.delta;
        return true;
    case E::MouseButtonPressed:
    case E::MouseButtonReleased:
        // Pressed and released share one path, and only the kind depends on the type.
        Mouse(from.type == E::MouseButtonPressed ? InputEventKind::MousePressed : InputEventKind::MouseReleased,
              from.mouseButton.x, from.mouseButton.y, to);
        to.button = ButtonOf(from.mouseButton.button);
        return true;
    case E::MouseMoved:
        Mouse(InputEventKind::MouseMoved, from.mouseMove.x, from.mouseMove.y, to);
        return true;
    case E::MouseEntered:
        to.kind = InputEventKind::MouseEntered;
        return true;
    case E::MouseLeft:
        to.kind = InputEventKind::MouseLeft;
        return true;
    case E::JoystickButtonPressed:
    case E::JoystickButtonReleased:
        to.kind =
            from.type == E::JoystickButtonPressed ? InputEventKind::JoystickPressed : InputEventKind::JoystickReleased;
        to.joystick = Slot(from.joystickButton.joystickId);
        // The raw button number, before any gamepad mapping.
        to.joystickButton = static_cast<int>(from.joystickButton.button);
        return true;
    case E::JoystickMoved:
        to.kind = InputEventKind::JoystickMoved;
        to.joystick = Slot(from.joystickMove.joystickId);
        // SFML numbers the axes as the raw axes are numbered (DesktopJoysticks.cpp).
        to.axis = static_cast<int>(from.joystickMove.axis);
        to.position = from.joystickMove.position;
        return true;
    case E::JoystickConnected:
    case E::JoystickDisconnected:
        to.kind = from.type == E::JoystickConnected ? InputEventKind::JoystickConnected
                                                    : InputEventKind::JoystickDisconnected;
        // Connection events carry only the slot. What the device is gets asked of the joystick
        // source later.
        to.joystick = Slot(from.joystickConnect.joystickId);
        return true;
    default:
        // Touches, sensors and the older vertical-wheel event end up here.
        return false;
    }
}

}  // namespace Tarn
