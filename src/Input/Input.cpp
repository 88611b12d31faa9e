/*
 * Keeps one down/previous pair per input code, plus mouse, wheel, typed-text and gamepad state,
 * all fed by window events. Update must run at the start of each frame, before that frame's
 * OnEvent calls; the queries then read the pairs as pressed, held or released. Gamepad events and
 * queries go to gamepads, with 1-based pad numbers turned into its 0-based slots. Cursor settings
 * are kept here, so a cursor control attached later receives them.
 */
#include "Input.h"

#include "BuiltInMappings.h"

#include <cmath>

namespace Tarn {

// platformJoysticks is declared before gamepads, so it is built before gamepads is.
Input::Input() : Input(platformJoysticks) {}

Input::Input(Pads::IJoystickSource& joysticks) : gamepads(joysticks, {Pads::builtInMappings, Pads::builtInMappingsSize})
{
}

void Input::Update()
{
    wheelDelta = 0;
    mouseDeltaX = 0;
    mouseDeltaY = 0;
    // Shifting down into previous is what ends "pressed" and "released": a key that went down last
    // frame reads as held now.
    for (KeyState& state : states) state.previous = state.down;
    typedText.Clear();
    gamepads.BeginFrame();
}

void Input::OnEvent(const InputEvent& event)
{
    using Kind = InputEventKind;
    switch (event.kind) {
    case Kind::KeyPressed:
    case Kind::KeyReleased:
        // A code that names no key (a platform's mistake) is dropped with the keys that have none.
        if (event.key != KeyCodes::none && KeyCodes::IsKey(event.key)) Set(event.key, event.kind == Kind::KeyPressed);
        break;
    case Kind::MousePressed:
    case Kind::MouseReleased:
        Set(KeyCodes::FromMouseButton(event.button), event.kind == Kind::MousePressed);
        break;
    case Kind::MouseMoved:
        // The first position after construction or a relative-mouse switch only sets the base. A
        // move from 100, 40 to 120, 45 then adds 20, 5.
        if (mouseSeen) {
            mouseDeltaX += event.x - mouseX;
            mouseDeltaY += event.y - mouseY;
        }
        mouseSeen = true;
        mouseX = event.x;
        mouseY = event.y;
        break;
    case Kind::MouseMotion:
        // Relative moves come as offsets already.
        mouseDeltaX += event.x;
        mouseDeltaY += event.y;
        break;
    case Kind::WheelScrolled:
        // Horizontal wheel turns are ignored.
        if (event.wheel == MouseWheel::Vertical) Wheel(event.delta);
        break;
    // Buttons held while the cursor leaves are released: their release may
    // never reach this window.
    case Kind::MouseLeft:
        Set(KeyCodes::mouseLeft, false);
        Set(KeyCodes::mouseRight, false);
        Set(KeyCodes::mouseMiddle, false);
        break;
    case Kind::Text:
        typedText.Append(event.character);
        break;
    case Kind::JoystickConnected:
        gamepads.Connected(event.joystick);
        break;
    case Kind::JoystickDisconnected:
        gamepads.Disconnected(event.joystick);
        break;
    case Kind::JoystickPressed:
    case Kind::JoystickReleased:
        gamepads.ButtonChanged(event.joystick, event.joystickButton, event.kind == Kind::JoystickPressed);
        break;
    // Positions come as -100 ... 100.
    case Kind::JoystickMoved:
        // For example, 50 becomes 0.5.
        gamepads.AxisMoved(event.joystick, event.axis, event.position / 100.0f);
        break;
    default:
        break;
    }
}

void Input::Set(int code, bool down)
{
    // No range check: callers pass only codes below KeyCodes::count.
    KeyState& state = states[static_cast<unsigned>(code)];
    // A held key's auto-repeat press finds down already true and leaves the state at held.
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
    // trunc rounds towards zero: steps of 0.4 make 0.4, 0.8, 1.2, so 1 notch with 0.2 kept; -1.7
    // gives -1 with -0.7 kept.
    const float notches = std::trunc(wheelRemainder);
    if (notches == 0.0f) return;
    wheelRemainder -= notches;
    // The last turn of the frame is the one reported.
    wheelDelta = static_cast<int>(notches);
}

const Input::KeyState* Input::Find(int code) const
{
    // A negative code turns into a huge unsigned value, so this one comparison also rejects
    // negatives.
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
    // Axis codes (firstAxisCode and up) are not buttons, so the button queries answer false for
    // them.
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
    // Only axis codes are accepted; they are turned into a 0-based Pads::Axis.
    if (state == nullptr || axis < firstAxisCode || axis >= firstAxisCode + Pads::axisCount) return 0.0f;
    return state->GetAxis(static_cast<Pads::Axis>(axis - firstAxisCode));
}

std::optional<std::string> Input::GetGamepadName(int pad) const
{
    if (Pad(pad) == nullptr) return std::nullopt;
    // Pad has checked the range, so pad - 1 is a valid slot.
    return gamepads.Name(pad - 1);
}

void Input::SetCursorVisible(bool visible)
{
    cursorVisible = visible;
    // Kept even without a control, so UseCursor can hand it on later.
    if (cursor != nullptr) cursor->SetCursorVisible(visible);
}

void Input::SetRelativeMouse(bool enabled)
{
    // Positions were not followed while the cursor was held (and are not
    // from now on): the first one after a switch is no move.
    if (enabled != relativeMouse) mouseSeen = false;
    relativeMouse = enabled;
    if (cursor != nullptr) cursor->SetRelativeMouse(enabled);
}

void Input::UseCursor(ICursorControl* control)
{
    cursor = control;
    // Hands the kept settings to the new control; relativeMouse is unchanged, so mouseSeen is left
    // as it is.
    SetCursorVisible(cursorVisible);
    SetRelativeMouse(relativeMouse);
}

void Input::Reset()
{
    // Turning relative mouse off also resets mouseSeen when it was on.
    SetCursorVisible(true);
    SetRelativeMouse(false);
}

}  // namespace Tarn
