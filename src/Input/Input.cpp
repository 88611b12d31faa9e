#include "Input.h"

#include "BuiltInMappings.h"

#include <SFML/Window/Event.hpp>

#include <cmath>

namespace Tarn {

namespace {

// Joystick numbers are unsigned in events; one past int's range reads as
// negative, which the gamepads ignore like any slot out of range.
int Slot(unsigned int joystickId) { return static_cast<int>(joystickId); }

}  // namespace

Input::Input() : Input(sfmlJoysticks) {}

Input::Input(Pads::IJoystickSource& joysticks) : gamepads(joysticks, {Pads::builtInMappings, Pads::builtInMappingsSize})
{
}

void Input::Update()
{
    wheelDelta = 0;
    for (KeyState& state : states) state.previous = state.down;
    typedText.Clear();
    gamepads.BeginFrame();
}

void Input::OnEvent(const sf::Event& event)
{
    switch (event.type) {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased: {
        const int code = KeyCodes::FromKey(event.key.code);
        if (code != KeyCodes::none) Set(code, event.type == sf::Event::KeyPressed);
        break;
    }
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        Set(KeyCodes::FromMouseButton(event.mouseButton.button), event.type == sf::Event::MouseButtonPressed);
        break;
    case sf::Event::MouseMoved:
        mouseX = event.mouseMove.x;
        mouseY = event.mouseMove.y;
        break;
    // SFML 2.5 reports one turn of a vertical wheel twice, as MouseWheelMoved
    // and as MouseWheelScrolled; only the second counts.
    case sf::Event::MouseWheelScrolled:
        if (event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel) Wheel(event.mouseWheelScroll.delta);
        break;
    // Buttons held while the cursor leaves are released: their release may
    // never reach this window.
    case sf::Event::MouseLeft:
        Set(KeyCodes::mouseLeft, false);
        Set(KeyCodes::mouseRight, false);
        Set(KeyCodes::mouseMiddle, false);
        break;
    case sf::Event::TextEntered:
        typedText.Append(event.text.unicode);
        break;
    case sf::Event::JoystickConnected:
        gamepads.Connected(Slot(event.joystickConnect.joystickId));
        break;
    case sf::Event::JoystickDisconnected:
        gamepads.Disconnected(Slot(event.joystickConnect.joystickId));
        break;
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        gamepads.ButtonChanged(Slot(event.joystickButton.joystickId), static_cast<int>(event.joystickButton.button),
                               event.type == sf::Event::JoystickButtonPressed);
        break;
    // Positions come as -100 ... 100.
    case sf::Event::JoystickMoved:
        gamepads.AxisMoved(Slot(event.joystickMove.joystickId), event.joystickMove.axis,
                           event.joystickMove.position / 100.0f);
        break;
    default:
        break;
    }
}

void Input::Set(int code, bool down)
{
    KeyState& state = states[static_cast<unsigned>(code)];
    if (state.down == down) return;
    state.previous = state.down;
    state.down = down;
}

void Input::Wheel(float delta)
{
    // NaN and absurd values are dropped: they would not convert to int.
    if (!(std::fabs(delta) < 1.0e6f)) return;
    // A turn the other way starts counting afresh.
    if ((delta > 0.0f) != (wheelRemainder > 0.0f)) wheelRemainder = 0.0f;
    wheelRemainder += delta;
    const float notches = std::trunc(wheelRemainder);
    if (notches == 0.0f) return;
    wheelRemainder -= notches;
    // The last turn of the frame is the one reported.
    wheelDelta = static_cast<int>(notches);
}

const Input::KeyState* Input::Find(int code) const
{
    const auto index = static_cast<unsigned>(code);
    return index < states.size() ? &states[index] : nullptr;
}

bool Input::IsDown(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->down;
}

bool Input::WasDown(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->previous;
}

bool Input::IsPressed(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->down && !state->previous;
}

bool Input::IsReleased(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && !state->down && state->previous;
}

const Pads::GamepadState* Input::Pad(int pad) const
{
    // Checked before subtracting: pad may be INT_MIN.
    return pad >= 1 && pad <= padCount ? gamepads.Find(pad - 1) : nullptr;
}

const Pads::GamepadState* Input::PadForButton(int pad, int code) const
{
    return code >= 0 && code < Pads::buttonCount ? Pad(pad) : nullptr;
}

bool Input::IsGamepadDown(int pad, int button) const
{
    const Pads::GamepadState* state = PadForButton(pad, button);
    return state != nullptr && state->IsDown(static_cast<Pads::Button>(button));
}

bool Input::IsGamepadPressed(int pad, int button) const
{
    const Pads::GamepadState* state = PadForButton(pad, button);
    return state != nullptr && state->IsPressed(static_cast<Pads::Button>(button));
}

bool Input::IsGamepadReleased(int pad, int button) const
{
    const Pads::GamepadState* state = PadForButton(pad, button);
    return state != nullptr && state->IsReleased(static_cast<Pads::Button>(button));
}

float Input::GetGamepadAxis(int pad, int axis) const
{
    const Pads::GamepadState* state = Pad(pad);
    if (state == nullptr || axis < firstAxisCode || axis >= firstAxisCode + Pads::axisCount) return 0.0f;
    return state->GetAxis(static_cast<Pads::Axis>(axis - firstAxisCode));
}

std::optional<std::string> Input::GetGamepadName(int pad) const
{
    if (Pad(pad) == nullptr) return std::nullopt;
    return gamepads.Name(pad - 1);
}

}  // namespace Tarn
