#pragma once
// One event of the window, in the engine's own terms: what a platform's
// window reports (translated from its own events), what the game loop hands
// the game, and what recordings store (InputEventText). Each kind uses the
// fields its comment names; the others keep their defaults.

#include <cstdint>

namespace Tarn {

enum class InputEventKind : std::uint8_t {
    Closed,                // the user asked to close the window
    Resized,               // width, height: the client area's new size in pixels
    FocusLost,             // the window stopped taking the keyboard's input
    FocusGained,           //
    Text,                  // character: one Unicode code point typed (key repeats too)
    KeyPressed,            // key, modifiers
    KeyReleased,           // key, modifiers
    WheelScrolled,         // wheel, delta, x, y
    MousePressed,          // button, x, y
    MouseReleased,         // button, x, y
    MouseMoved,            // x, y
    MouseEntered,          // the pointer came into the client area
    MouseLeft,             // the pointer left it
    JoystickPressed,       // joystick, joystickButton
    JoystickReleased,      // joystick, joystickButton
    JoystickMoved,         // joystick, axis, position
    JoystickConnected,     // joystick
    JoystickDisconnected,  // joystick
    MouseMotion,           // x, y: the pointer's move in pixels, with relative mouse on (the cursor is held)
};
constexpr int inputEventKindCount = 19;

enum class MouseButton : std::uint8_t { Left, Right, Middle, Extra1, Extra2 };
enum class MouseWheel : std::uint8_t { Vertical, Horizontal };

// The modifier keys held when a key went down or up.
struct KeyModifiers {
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool system = false;  // the Windows, Command or Super key

    bool operator==(const KeyModifiers&) const = default;
};

struct InputEvent {
    InputEventKind kind = InputEventKind::Closed;
    // The key's input code (KeyCodes.h: the values of Tarn.Keys), or
    // KeyCodes::none for a key that has no code.
    int key = 0;
    KeyModifiers modifiers;
    MouseButton button = MouseButton::Left;
    MouseWheel wheel = MouseWheel::Vertical;
    // The wheel's turn in notches: + away from the user (or to the right),
    // fractions from high-precision wheels.
    float delta = 0;
    // The pointer in client pixels from the top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    char32_t character = 0;
    // The joystick's slot, 0 ... Pads::Gamepads::slotCount - 1; its raw
    // button, 0 ... Pads::rawButtonCount - 1; its raw axis, a Pads::RawAxis
    // number; the axis position, -100 ... 100.
    int joystick = 0;
    int joystickButton = 0;
    int axis = 0;
    float position = 0;

    bool operator==(const InputEvent&) const = default;
};

// Closed and Resized: what happens to the window itself, as opposed to the
// input a game reads.
constexpr bool IsWindowChange(const InputEvent& event)
{
    return event.kind == InputEventKind::Closed || event.kind == InputEventKind::Resized;
}

}  // namespace Tarn
