#pragma once
// One gamepad's state over a frame: the device's raw buttons and axes, as
// its events report them, read through the pad's mapping into the standard
// controls of GamepadControls.h.
//
// Frame protocol, as for keys: BeginFrame at the start of every frame, then
// the frame's events. A standard button reads (down, previous) like a key:
// each change of down first copies the old down into previous, and
// BeginFrame copies down into previous. Axes are read from the raw state
// when asked.

#include "GamepadControls.h"
#include "GamepadMapping.h"

#include <array>
#include <bitset>
#include <vector>

namespace Tarn::Pads {

class GamepadState {
public:
    // Sticks read 0 until they leave this circle (then the rest of the
    // travel is spread over 0 ... 1 again, so the value never jumps);
    // triggers likewise below this much.
    static constexpr float stickDeadZone = 0.15f;
    static constexpr float triggerDeadZone = 0.1f;

    // A device appears: its raw controls start at rest and are read through
    // mapping. presentAxes: which raw axes the device has (the mapping
    // format counts axes among the present ones).
    void Connect(const Mapping& mapping, std::bitset<rawAxisCount> presentAxes);
    // A new mapping for the same device; its raw state is kept.
    void Remap(const Mapping& mapping, std::bitset<rawAxisCount> presentAxes);
    // The device is gone: every standard control is at rest, and a button
    // that was down reads released in this frame.
    void Disconnect();

    void BeginFrame();
    // Raw changes. Numbers outside the raw ranges are ignored; axis
    // positions are clamped to -1 ... 1, and NaN reads 0. Ignored while no
    // device is connected.
    void SetButton(int button, bool down);
    void SetAxis(int axis, float position);

    bool IsConnected() const { return connected; }
    bool IsDown(Button button) const { return buttons[Index(button)].down; }
    bool IsPressed(Button button) const;
    bool IsReleased(Button button) const;
    // Sticks -1 ... 1 (right and down positive), triggers 0 ... 1, with the
    // dead zones applied.
    float GetAxis(Axis axis) const;

private:
    struct ButtonState {
        bool down = false;
        bool previous = false;
    };

    static std::size_t Index(Button button) { return static_cast<std::size_t>(button); }
    // How far a source is on, 0 ... 1; negative when it is an axis that has
    // not reported yet or whose position lies outside the part the source uses.
    float Level(const Source& source) const;
    int HatDirections() const;
    // The axis as the bindings give it, before the dead zone.
    float Mapped(Axis axis) const;
    // Standard buttons from the raw state, after every raw change.
    void Refresh();
    void ClearRaw();

    bool connected = false;
    std::bitset<rawButtonCount> rawButtons;
    std::array<float, rawAxisCount> rawAxes{};
    // Axes that have reported a position. One that has not reads as at
    // rest, whatever its rest is: 0 is the middle of a trigger's travel.
    std::bitset<rawAxisCount> rawAxesReported;
    std::vector<Binding> bindings;  // sources in raw numbering
    std::array<ButtonState, buttonCount> buttons{};
};

}  // namespace Tarn::Pads
