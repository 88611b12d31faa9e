#pragma once
// The script module Tarn.Input: the state of every keyboard key and of the
// three mouse buttons as of the current frame, the mouse position and the
// wheel, the text typed and the gamepads, all fed by window events (no
// device is polled). Tarn.Keys, the names of the input codes, and
// Tarn.Buttons, the names of the gamepad controls, are published with it.
//
// Frame protocol: the game loop calls Update at the start of every frame,
// then hands each window event to OnEvent. Over a frame, a code reads
//   (down, previous) = (false, false) idle, (true, false) pressed this frame,
//                      (true, true) held,   (false, true) released this frame.

#include "Gamepads.h"
#include "ICursorControl.h"
#include "IEventHandler.h"
#include "IScriptModule.h"
#include "KeyCodes.h"
#include "PlatformJoysticks.h"
#include "TypedText.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Tarn {

class Input : public IScriptModule, public IEventHandler {
public:
    // Gamepads are read from the real joysticks.
    Input();
    // Gamepads are described by joysticks (tests, replays), which must
    // outlive the module.
    explicit Input(Pads::IJoystickSource& joysticks);

    void Register(lua_State* L) override;

    // Start of a frame: every record's previous state becomes its current
    // one (gamepad buttons' too), the wheel reads 0 until a wheel event
    // arrives, and the typed text is empty until text arrives.
    void Update();

    // Keys and mouse buttons going down or up, mouse moves, wheel turns, the
    // cursor leaving the window, text and joystick events change the state;
    // every other event (focus, the cursor entering, the window's own
    // closing and resizing) is ignored.
    void OnEvent(const InputEvent& event) override;

    // Any code outside 0 ... KeyCodes::count - 1 (negative ones included)
    // answers false.
    bool IsDown(int code) const;
    bool WasDown(int code) const;
    // Went down during this frame.
    bool IsPressed(int code) const;
    // Went up during this frame.
    bool IsReleased(int code) const;

    // Client pixels of the last mouse move; kept while the cursor is outside
    // the window, 0, 0 until the first move.
    int GetMouseX() const { return mouseX; }
    int GetMouseY() const { return mouseY; }
    // How far the pointer moved since the start of the frame, in pixels (+
    // right and down): from its positions while the cursor is free, from
    // the moves the window reports while relative mouse holds it.
    std::pair<int, int> GetMouseDelta() const { return {mouseDeltaX, mouseDeltaY}; }
    // Shows or hides the cursor over the window.
    void SetCursorVisible(bool visible);
    // Relative mouse: the cursor is hidden and held in the window, and only
    // its moves count (GetMouseDelta); the position stays where it was.
    void SetRelativeMouse(bool enabled);
    // Where cursor changes go: the window (it must outlive the module).
    // Without one they are only kept.
    void UseCursor(ICursorControl* control);
    // Developer mode: back to a new module's cursor (shown, free).
    void Reset() override;

    // Whole notches of the last wheel turn this frame (+ away from the user,
    // - towards); 0 in a frame without one.
    int GetMouseWheelDelta() const { return wheelDelta; }

    // The text typed since the start of the frame, UTF-8, key repeats
    // included, control characters left out, at most TypedText::capacity
    // bytes. Valid until the next Update.
    std::string_view GetTypedText() const { return typedText.View(); }

    // Gamepads are numbered 1 ... padCount, by the system's slot: a pad keeps
    // its number while it stays connected. Controls are the codes of
    // Tarn.Buttons: the buttons 0 ... 14 in Pads::Button order, then the axes
    // from firstAxisCode in Pads::Axis order. A pad number with no pad, or a
    // code that is not a button (an axis) answers false (0, nil).
    static constexpr int padCount = Pads::Gamepads::slotCount;
    static constexpr int firstAxisCode = Pads::buttonCount;
    int GetGamepadCount() const { return gamepads.ConnectedCount(); }
    bool IsGamepadConnected(int pad) const { return Pad(pad) != nullptr; }
    bool IsGamepadDown(int pad, int button) const;
    // Went down, or up, during this frame.
    bool IsGamepadPressed(int pad, int button) const;
    bool IsGamepadReleased(int pad, int button) const;
    // Sticks -1 ... 1 (right and down positive), triggers 0 ... 1, with a
    // small dead zone (Pads::GamepadState).
    float GetGamepadAxis(int pad, int axis) const;
    // The name the system gives the device.
    std::optional<std::string> GetGamepadName(int pad) const;
    // Adds lines in the gamepad mapping format; returns how many were added.
    int AddGamepadMappings(std::string_view text) { return gamepads.AddMappings(text); }

private:
    struct KeyState {
        bool down = false;
        bool previous = false;  // the state before the latest change
    };

    // A change of state: an event that would leave the code as it is (a key's
    // auto-repeat, a second release) changes nothing, so it cannot hide a
    // press or release earlier in the same frame.
    void Set(int code, bool down);
    void Wheel(float delta);
    const KeyState* Find(int code) const;
    // The connected pad numbered pad, or nullptr.
    const Pads::GamepadState* Pad(int pad) const;
    // The pad's state when code is a button, else nullptr.
    const Pads::GamepadState* PadForButton(int pad, int code) const;

    int mouseX = 0;
    int mouseY = 0;
    bool mouseSeen = false;  // a position came in: moves from it count
    int mouseDeltaX = 0;
    int mouseDeltaY = 0;
    ICursorControl* cursor = nullptr;
    bool cursorVisible = true;
    bool relativeMouse = false;
    int wheelDelta = 0;
    // The part of a high-precision wheel's turn that has not yet made a whole notch.
    float wheelRemainder = 0.0f;
    std::array<KeyState, KeyCodes::count> states{};
    TypedText typedText;
    PlatformJoysticks platformJoysticks;  // the source unless one is given
    Pads::Gamepads gamepads;
};

}  // namespace Tarn
