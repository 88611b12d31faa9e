#include "Binding.h"
#include "Input.h"

namespace Tarn {

namespace {

using KeyCodes::FromKey;
using sf::Keyboard;

// Tarn.Keys: the names games use for input codes. Modifiers name the left-hand
// keys only; keys without a name here are still reachable by their number.
constexpr Binding::Constant keyNames[] = {
    {"A", FromKey(Keyboard::A)},
    {"B", FromKey(Keyboard::B)},
    {"C", FromKey(Keyboard::C)},
    {"D", FromKey(Keyboard::D)},
    {"E", FromKey(Keyboard::E)},
    {"F", FromKey(Keyboard::F)},
    {"G", FromKey(Keyboard::G)},
    {"H", FromKey(Keyboard::H)},
    {"I", FromKey(Keyboard::I)},
    {"J", FromKey(Keyboard::J)},
    {"K", FromKey(Keyboard::K)},
    {"L", FromKey(Keyboard::L)},
    {"M", FromKey(Keyboard::M)},
    {"N", FromKey(Keyboard::N)},
    {"O", FromKey(Keyboard::O)},
    {"P", FromKey(Keyboard::P)},
    {"Q", FromKey(Keyboard::Q)},
    {"R", FromKey(Keyboard::R)},
    {"S", FromKey(Keyboard::S)},
    {"T", FromKey(Keyboard::T)},
    {"U", FromKey(Keyboard::U)},
    {"V", FromKey(Keyboard::V)},
    {"W", FromKey(Keyboard::W)},
    {"X", FromKey(Keyboard::X)},
    {"Y", FromKey(Keyboard::Y)},
    {"Z", FromKey(Keyboard::Z)},
    {"Num0", FromKey(Keyboard::Num0)},
    {"Num1", FromKey(Keyboard::Num1)},
    {"Num2", FromKey(Keyboard::Num2)},
    {"Num3", FromKey(Keyboard::Num3)},
    {"Num4", FromKey(Keyboard::Num4)},
    {"Num5", FromKey(Keyboard::Num5)},
    {"Num6", FromKey(Keyboard::Num6)},
    {"Num7", FromKey(Keyboard::Num7)},
    {"Num8", FromKey(Keyboard::Num8)},
    {"Num9", FromKey(Keyboard::Num9)},
    {"F1", FromKey(Keyboard::F1)},
    {"F2", FromKey(Keyboard::F2)},
    {"F3", FromKey(Keyboard::F3)},
    {"F4", FromKey(Keyboard::F4)},
    {"F5", FromKey(Keyboard::F5)},
    {"F6", FromKey(Keyboard::F6)},
    {"F7", FromKey(Keyboard::F7)},
    {"F8", FromKey(Keyboard::F8)},
    {"F9", FromKey(Keyboard::F9)},
    {"F10", FromKey(Keyboard::F10)},
    {"F11", FromKey(Keyboard::F11)},
    {"F12", FromKey(Keyboard::F12)},
    {"Escape", FromKey(Keyboard::Escape)},
    {"Control", FromKey(Keyboard::LControl)},
    {"Shift", FromKey(Keyboard::LShift)},
    {"Alt", FromKey(Keyboard::LAlt)},
    {"Space", FromKey(Keyboard::Space)},
    {"Return", FromKey(Keyboard::Enter)},
    {"Enter", FromKey(Keyboard::Enter)},
    {"Back", FromKey(Keyboard::Backspace)},
    {"Tab", FromKey(Keyboard::Tab)},
    {"PageUp", FromKey(Keyboard::PageUp)},
    {"PageDown", FromKey(Keyboard::PageDown)},
    {"End", FromKey(Keyboard::End)},
    {"Home", FromKey(Keyboard::Home)},
    {"Delete", FromKey(Keyboard::Delete)},
    {"Add", FromKey(Keyboard::Add)},
    {"Subtract", FromKey(Keyboard::Subtract)},
    {"Multiply", FromKey(Keyboard::Multiply)},
    {"Divide", FromKey(Keyboard::Divide)},
    {"Left", FromKey(Keyboard::Left)},
    {"Right", FromKey(Keyboard::Right)},
    {"Up", FromKey(Keyboard::Up)},
    {"Down", FromKey(Keyboard::Down)},
    {"MouseLeft", KeyCodes::mouseLeft},
    {"MouseRight", KeyCodes::mouseRight},
    {"MouseMiddle", KeyCodes::mouseMiddle},
};

constexpr int ButtonCode(Pads::Button button) { return static_cast<int>(button); }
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
    };
    Binding::PublishModule(L, "Input", *this, methods);
    Binding::PublishConstants(L, "Keys", keyNames);
    Binding::PublishConstants(L, "Buttons", buttonNames);
}

}  // namespace Tarn
