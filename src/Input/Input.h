#pragma once
// The script module Tarn.Input: the state of every keyboard key and of the
// three mouse buttons as of the current frame, the mouse position and the
// wheel, all fed by window events (no device is polled). Tarn.Keys, the names
// of the input codes, is published with it.
//
// Frame protocol: the game loop calls Update at the start of every frame,
// then hands each window event to OnEvent. Over a frame, a code reads
//   (down, previous) = (false, false) idle, (true, false) pressed this frame,
//                      (true, true) held,   (false, true) released this frame.

#include "IEventHandler.h"
#include "IScriptModule.h"
#include "KeyCodes.h"

#include <array>

namespace Tarn {

class Input : public IScriptModule, public IEventHandler {
public:
    void Register(lua_State* L) override;

    // Start of a frame: every record's previous state becomes its current
    // one, and the wheel reads 0 until a wheel event arrives.
    void Update();

    // Keys and mouse buttons going down or up, mouse moves, wheel turns and
    // the cursor leaving the window change the state; every other event
    // (focus, text, joysticks) is ignored.
    void OnEvent(const sf::Event& event) override;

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
    // Whole notches of the last wheel turn this frame (+ away from the user,
    // - towards); 0 in a frame without one.
    int GetMouseWheelDelta() const { return wheelDelta; }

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

    int mouseX = 0;
    int mouseY = 0;
    int wheelDelta = 0;
    // The part of a high-precision wheel's turn that has not yet made a whole notch.
    float wheelRemainder = 0.0f;
    std::array<KeyState, KeyCodes::count> states{};
};

}  // namespace Tarn
