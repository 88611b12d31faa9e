/*
 * Publishes Input to scripts: its methods as the Input table, and two tables of named codes, Keys
 * and Buttons. Keys holds letters, main-row digits, F1 to F12, the left modifiers, the common
 * named keys and the three mouse buttons. "Return" and "Enter" are both the enter key, and the
 * other keys, such as F13 to F15, the right modifiers and the number pad, are reached by their
 * numbers. Buttons holds the fifteen button codes first, then the axis codes.
 */
#include "Binding.h"
#include "Input.h"

namespace Tarn {

namespace {

namespace K = KeyCodes;

// Tarn.Keys: the names games use for input codes. Modifiers name the left-hand
// keys only; keys without a name here are still reachable by their number.
constexpr Binding::Constant keyNames[] = {
    {"A", 'a'},
    {"B", 'b'},
    {"C", 'c'},
    {"D", 'd'},
    {"E", 'e'},
    {"F", 'f'},
    {"G", 'g'},
    {"H", 'h'},
    {"I", 'i'},
    {"J", 'j'},
    {"K", 'k'},
    {"L", 'l'},
    {"M", 'm'},
    {"N", 'n'},
    {"O", 'o'},
    {"P", 'p'},
    {"Q", 'q'},
    {"R", 'r'},
    {"S", 's'},
    {"T", 't'},
    {"U", 'u'},
    {"V", 'v'},
    {"W", 'w'},
    {"X", 'x'},
    {"Y", 'y'},
    {"Z", 'z'},
    {"Num0", '0'},
    {"Num1", '1'},
    {"Num2", '2'},
    {"Num3", '3'},
    {"Num4", '4'},
    {"Num5", '5'},
    {"Num6", '6'},
    {"Num7", '7'},
    {"Num8", '8'},
    {"Num9", '9'},
    {"F1", K::f1},
    {"F2", K::f2},
    {"F3", K::f3},
    {"F4", K::f4},
    {"F5", K::f5},
    {"F6", K::f6},
    {"F7", K::f7},
    {"F8", K::f8},
    {"F9", K::f9},
    {"F10", K::f10},
    {"F11", K::f11},
    {"F12", K::f12},
    {"Escape", K::escape},
    {"Control", K::leftControl},
    {"Shift", K::leftShift},
    {"Alt", K::leftAlt},
    {"Space", K::space},
    {"Return", K::enter},
    {"Enter", K::enter},
    {"Back", K::backspace},
    {"Tab", K::tab},
    {"PageUp", K::pageUp},
    {"PageDown", K::pageDown},
    {"End", K::end},
    {"Home", K::home},
    {"Delete", K::del},
    {"Add", K::add},
    {"Subtract", K::subtract},
    {"Multiply", K::multiply},
    {"Divide", K::divide},
    {"Left", K::left},
    {"Right", K::right},
    {"Up", K::up},
    {"Down", K::down},
    {"MouseLeft", K::mouseLeft},
    {"MouseRight", K::mouseRight},
    {"MouseMiddle", K::mouseMiddle},
};

// A button's code is its Pads::Button value.
constexpr int ButtonCode(Pads::Button button) { return static_cast<int>(button); }
// Axis codes start at firstAxisCode, which is Pads::buttonCount, so the first Pads::Axis value
// takes the code right after the last button.
constexpr int AxisCode(Pads::Axis axis) { return Input::firstAxisCode + static_cast<int>(axis); }

// Tarn.Buttons: the standard gamepad controls, by their place on the pad.
constexpr Binding::Constant buttonNames[] = {
    {"south", ButtonCode(Pads::Button::South)},
    {"east", ButtonCode(Pads::Button::East)},
    {"west", ButtonCode(Pads::Button::West)},
    {"north", ButtonCode(Pads::Button::North)},
    {"back", ButtonCode(Pads::Button::Back)},
    {"guide", ButtonCode(Pads::Button::Guide)},
    {"start", ButtonCode(Pads::Button::Start)},
    {"leftstick", ButtonCode(Pads::Button::LeftStick)},
    {"rightstick", ButtonCode(Pads::Button::RightStick)},
    {"leftshoulder", ButtonCode(Pads::Button::LeftShoulder)},
    {"rightshoulder", ButtonCode(Pads::Button::RightShoulder)},
    {"dpup", ButtonCode(Pads::Button::DpadUp)},
    {"dpdown", ButtonCode(Pads::Button::DpadDown)},
    {"dpleft", ButtonCode(Pads::Button::DpadLeft)},
    {"dpright", ButtonCode(Pads::Button::DpadRight)},
    {"leftx", AxisCode(Pads::Axis::LeftX)},
    {"lefty", AxisCode(Pads::Axis::LeftY)},
    {"rightx", AxisCode(Pads::Axis::RightX)},
    {"righty", AxisCode(Pads::Axis::RightY)},
    {"lefttrigger", AxisCode(Pads::Axis::LeftTrigger)},
    {"righttrigger", AxisCode(Pads::Axis::RightTrigger)},
};

}  // namespace

void Input::Register(lua_State* L)
{
    using Binding::Bind;
    // Each entry ties a member function to the name scripts call it by.
    static constexpr Binding::Function methods[] = {
        Bind<&Input::IsDown>("IsDown"),
        Bind<&Input::WasDown>("WasDown"),
        Bind<&Input::IsPressed>("IsPressed"),
        Bind<&Input::IsReleased>("IsReleased"),
        Bind<&Input::GetMouseX>("GetMouseX"),
        Bind<&Input::GetMouseY>("GetMouseY"),
        Bind<&Input::GetMouseWheelDelta>("GetMouseWheelDelta"),
        Bind<&Input::GetTypedText>("GetTypedText"),
        Bind<&Input::GetGamepadCount>("GetGamepadCount"),
        Bind<&Input::IsGamepadConnected>("IsGamepadConnected"),
        Bind<&Input::IsGamepadDown>("IsGamepadDown"),
        Bind<&Input::IsGamepadPressed>("IsGamepadPressed"),
        Bind<&Input::IsGamepadReleased>("IsGamepadReleased"),
        Bind<&Input::GetGamepadAxis>("GetGamepadAxis"),
        Bind<&Input::GetGamepadName>("GetGamepadName"),
        Bind<&Input::AddGamepadMappings>("AddGamepadMappings"),
        // The pointer's life.
        Bind<&Input::SetCursorVisible>("SetCursorVisible"),
        Bind<&Input::SetRelativeMouse>("SetRelativeMouse"),
        Bind<&Input::GetMouseDelta>("GetMouseDelta"),
    };
    // The table is published with this Input object, whose state the methods read and change.
    Binding::PublishModule(L, "Input", *this, methods);
    Binding::PublishConstants(L, "Keys", keyNames);
    // Button and axis names share one table: a button name goes to IsGamepadDown and its
    // relatives, an axis name to GetGamepadAxis, and a name of the other kind answers false or 0.
    Binding::PublishConstants(L, "Buttons", buttonNames);
}

}  // namespace Tarn
