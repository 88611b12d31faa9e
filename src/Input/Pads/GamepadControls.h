#pragma once
// The standard controls of a gamepad, and the device's own raw controls they
// are read from.
//
// Standard controls are named by their place on the pad, not by the letters
// printed on it: `south` is the bottom face button whether the pad calls it
// A (Xbox), B (Nintendo) or Cross (PlayStation). Raw controls are numbered the
// way the window library reports them: buttons 0 ... 31 and eight axes.

#include <array>
#include <cstdint>
#include <string_view>

namespace Tarn::Pads {

enum class Button : std::uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
constexpr int buttonCount = 15;

// Sticks read -1 ... 1 (x right, y down); triggers 0 (released) ... 1.
enum class Axis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int axisCount = 6;

constexpr bool IsTrigger(Axis axis) { return axis == Axis::LeftTrigger || axis == Axis::RightTrigger; }

// A standard control's name in the mapping format ("a" is the south button).
struct ControlName {
    std::string_view name;
    bool isAxis;
    std::uint8_t index;  // a Button or an Axis
};
constexpr std::array<ControlName, buttonCount + axisCount> mappingNames{{
    {"a", false, static_cast<std::uint8_t>(Button::South)},
    {"b", false, static_cast<std::uint8_t>(Button::East)},
    {"x", false, static_cast<std::uint8_t>(Button::West)},
    {"y", false, static_cast<std::uint8_t>(Button::North)},
    {"back", false, static_cast<std::uint8_t>(Button::Back)},
    {"guide", false, static_cast<std::uint8_t>(Button::Guide)},
    {"start", false, static_cast<std::uint8_t>(Button::Start)},
    {"leftstick", false, static_cast<std::uint8_t>(Button::LeftStick)},
    {"rightstick", false, static_cast<std::uint8_t>(Button::RightStick)},
    {"leftshoulder", false, static_cast<std::uint8_t>(Button::LeftShoulder)},
    {"rightshoulder", false, static_cast<std::uint8_t>(Button::RightShoulder)},
    {"dpup", false, static_cast<std::uint8_t>(Button::DpadUp)},
    {"dpdown", false, static_cast<std::uint8_t>(Button::DpadDown)},
    {"dpleft", false, static_cast<std::uint8_t>(Button::DpadLeft)},
    {"dpright", false, static_cast<std::uint8_t>(Button::DpadRight)},
    {"leftx", true, static_cast<std::uint8_t>(Axis::LeftX)},
    {"lefty", true, static_cast<std::uint8_t>(Axis::LeftY)},
    {"rightx", true, static_cast<std::uint8_t>(Axis::RightX)},
    {"righty", true, static_cast<std::uint8_t>(Axis::RightY)},
    {"lefttrigger", true, static_cast<std::uint8_t>(Axis::LeftTrigger)},
    {"righttrigger", true, static_cast<std::uint8_t>(Axis::RightTrigger)},
}};

// The device's raw controls, numbered as the window library reports them.
constexpr int rawButtonCount = 32;
namespace RawAxis {
// X, Y: the first stick; Z, R: often the triggers or a second stick; U, V:
// the second stick; PovX, PovY: the hat (the d-pad on most pads), -1 left
// or up ... 1 right or down.
constexpr std::uint8_t X = 0, Y = 1, Z = 2, R = 3, U = 4, V = 5, PovX = 6, PovY = 7;
}  // namespace RawAxis
constexpr int rawAxisCount = 8;

}  // namespace Tarn::Pads
