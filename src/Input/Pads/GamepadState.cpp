#include "GamepadState.h"

#include <algorithm>
#include <cmath>

namespace Tarn::Pads {

namespace {

// The mapping format counts a device's axes in the order of their Linux event
// codes, hats left out: X, Y, Z, RX, RY, RZ, which the window library calls
// X, Y, Z, U, V, R.
constexpr std::uint8_t axesByEventCode[] = {RawAxis::X, RawAxis::Y, RawAxis::Z, RawAxis::U, RawAxis::V, RawAxis::R};

// The bindings with their sources in raw numbering; a source the device
// cannot have (a button past the last, an axis it lacks, a second hat) is
// left out.
std::vector<Binding> Resolve(const Mapping& mapping, std::bitset<rawAxisCount> presentAxes)
{
    std::array<std::uint8_t, std::size(axesByEventCode)> axes{};
    std::size_t axisCount = 0;
    for (const std::uint8_t axis : axesByEventCode)
        if (presentAxes[axis]) axes[axisCount++] = axis;

    std::vector<Binding> resolved;
    for (Binding binding : mapping.bindings) {
        Source& source = binding.source;
        switch (source.kind) {
        case Source::Kind::Button:
            if (source.index >= rawButtonCount) continue;
            break;
        case Source::Kind::Axis:
            if (source.index >= axisCount) continue;
            source.index = axes[source.index];
            break;
        case Source::Kind::Hat:
            // Only the first hat reaches the window library (as PovX, PovY).
            if (source.index != 0) continue;
            break;
        }
        resolved.push_back(binding);
    }
    return resolved;
}

// Spreads what lies beyond the dead zone over 0 ... 1 again.
float BeyondDeadZone(float magnitude, float deadZone) { return (magnitude - deadZone) / (1.0f - deadZone); }

}  // namespace

void GamepadState::Connect(const Mapping& mapping, std::bitset<rawAxisCount> presentAxes)
{
    ClearRaw();
    connected = true;
    Remap(mapping, presentAxes);
}

void GamepadState::Remap(const Mapping& mapping, std::bitset<rawAxisCount> presentAxes)
{
    if (!connected) return;
    bindings = Resolve(mapping, presentAxes);
    Refresh();
}

void GamepadState::Disconnect()
{
    connected = false;
    bindings.clear();
    ClearRaw();
    Refresh();
}

void GamepadState::ClearRaw()
{
    rawButtons.reset();
    rawAxes.fill(0.0f);
    rawAxesReported.reset();
}

void GamepadState::BeginFrame()
{
    for (ButtonState& state : buttons) state.previous = state.down;
}

void GamepadState::SetButton(int button, bool down)
{
    if (!connected || button < 0 || button >= rawButtonCount) return;
    rawButtons[static_cast<std::size_t>(button)] = down;
    Refresh();
}

void GamepadState::SetAxis(int axis, float position)
{
    if (!connected || axis < 0 || axis >= rawAxisCount) return;
    rawAxes[static_cast<std::size_t>(axis)] = std::isnan(position) ? 0.0f : std::clamp(position, -1.0f, 1.0f);
    rawAxesReported.set(static_cast<std::size_t>(axis));
    Refresh();
}

bool GamepadState::IsPressed(Button button) const
{
    const ButtonState& state = buttons[Index(button)];
    return state.down && !state.previous;
}

bool GamepadState::IsReleased(Button button) const
{
    const ButtonState& state = buttons[Index(button)];
    return !state.down && state.previous;
}

int GamepadState::HatDirections() const
{
    const float x = rawAxes[RawAxis::PovX];
    const float y = rawAxes[RawAxis::PovY];
    return (y < -0.5f ? 1 : 0) | (x > 0.5f ? 2 : 0) | (y > 0.5f ? 4 : 0) | (x < -0.5f ? 8 : 0);
}

float GamepadState::Level(const Source& source) const
{
    switch (source.kind) {
    case Source::Kind::Button:
        return rawButtons[source.index] ? 1.0f : 0.0f;
    case Source::Kind::Hat:
        return (HatDirections() & source.hatMask) == source.hatMask ? 1.0f : 0.0f;
    case Source::Kind::Axis:
        break;
    }
    if (!rawAxesReported[source.index]) return -1.0f;
    const float position = rawAxes[source.index];
    if (position < std::min(source.from, source.to) || position > std::max(source.from, source.to)) return -1.0f;
    return (position - source.from) / static_cast<float>(source.to - source.from);
}

void GamepadState::Refresh()
{
    std::array<bool, buttonCount> down{};
    for (const Binding& binding : bindings)
        // Past the middle of its travel a source holds its button down; a
        // centred stick axis bound whole to a button therefore reads up.
        if (!binding.target.isAxis && Level(binding.source) > 0.5f) down[binding.target.control] = true;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ButtonState& state = buttons[i];
        if (state.down == down[i]) continue;
        state.previous = state.down;
        state.down = down[i];
    }
}

float GamepadState::Mapped(Axis axis) const
{
    // Several sources may drive one axis (a stick and two buttons, say): the
    // one pushed furthest wins.
    float value = 0.0f;
    for (const Binding& binding : bindings) {
        const Target& target = binding.target;
        if (!target.isAxis || target.control != static_cast<std::uint8_t>(axis)) continue;
        const float level = Level(binding.source);
        if (level < 0.0f) continue;
        const float candidate = target.from + level * static_cast<float>(target.to - target.from);
        if (std::fabs(candidate) > std::fabs(value)) value = candidate;
    }
    return value;
}

float GamepadState::GetAxis(Axis axis) const
{
    const float value = Mapped(axis);
    if (IsTrigger(axis)) {
        const float magnitude = std::fabs(value);
        return magnitude <= triggerDeadZone ? 0.0f : std::copysign(BeyondDeadZone(magnitude, triggerDeadZone), value);
    }
    // A stick's dead zone is a circle, so a small push along one axis does
    // not snap the other to 0.
    static constexpr Axis partners[] = {Axis::LeftY, Axis::LeftX, Axis::RightY, Axis::RightX};
    const float other = Mapped(partners[static_cast<std::size_t>(axis)]);
    const float magnitude = std::hypot(value, other);
    if (magnitude <= stickDeadZone) return 0.0f;
    if (magnitude >= 1.0f) return value;
    return value * BeyondDeadZone(magnitude, stickDeadZone) / magnitude;
}

}  // namespace Tarn::Pads
