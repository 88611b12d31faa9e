#pragma once
// One line of the community gamepad mapping format (SDL's gamecontrollerdb
// text), read into the bindings of the pad it describes:
//
//   GUID,name,control:source,control:source,...,platform:Linux,
//
// GUID is 32 hex digits (16 bytes); name is free text up to the next comma.
// Each field binds a standard control (the mapping names of
// GamepadControls.h) to a source on the device, in the format's numbering:
//   bN    button N
//   hH.M  hat H held in the directions M (1 up, 2 right, 4 down, 8 left)
//   aN    axis N, whole;  +aN, -aN  only its positive or negative half;
//         aN~  inverted (also +aN~, -aN~)
// An axis control may be halved too: "-leftx:b3,+leftx:b4" drives the stick's
// x from two buttons. Fields the engine has no control for (misc1, paddle1,
// crc, ...) are skipped.
//
// Nothing in the text is trusted: a line is read whole or not at all.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn::Pads {

// Where a standard control is read on the device.
struct Source {
    enum class Kind : std::uint8_t { Button, Axis, Hat };
    Kind kind = Kind::Button;
    std::uint8_t index = 0;    // the button, axis or hat number
    std::uint8_t hatMask = 0;  // Hat: the directions that must all be held
    // Axis: the part of the axis used, from the end that means "released" to
    // the end that means "fully on": -1, 1 whole; 0, 1 for +; 0, -1 for -;
    // ~ swaps them.
    std::int8_t from = -1;
    std::int8_t to = 1;

    friend bool operator==(const Source&, const Source&) = default;
};

// The standard control a source drives.
struct Target {
    bool isAxis = false;
    std::uint8_t control = 0;  // a Button or an Axis of GamepadControls.h
    // Axis: the values the source sweeps, released end first: -1, 1 for a
    // stick axis; 0, 1 for a trigger or a + half; 0, -1 for a - half.
    std::int8_t from = 0;
    std::int8_t to = 0;

    friend bool operator==(const Target&, const Target&) = default;
};

struct Binding {
    Source source;
    Target target;

    friend bool operator==(const Binding&, const Binding&) = default;
};

struct Mapping {
    std::array<std::uint8_t, 16> guid{};
    std::string name;
    std::vector<Binding> bindings;

    // The USB vendor and product ids, when the GUID is made from them (the
    // usual case on Linux); 0 otherwise.
    std::uint16_t Vendor() const;
    std::uint16_t Product() const;
    // The start of the device's name, when the GUID is made from it (devices
    // that report no ids); empty otherwise.
    std::string_view GuidName() const;

private:
    bool HasIds() const;
};

// No mapping has more bindings; a line with more is not a pad's.
constexpr std::size_t maxBindings = 64;

// The mapping on one line; nullopt for a blank line, a comment, a line for
// another platform (lines without a platform field count as this one's), and
// a malformed line: a GUID that is not 32 hex digits, a field without ':', a
// standard control with a source it cannot read or a number out of range
// (buttons and axes 0 ... 255, hats 0 ... 255 with a mask of 1 ... 15), or
// more than maxBindings bindings.
std::optional<Mapping> ParseMapping(std::string_view line);

}  // namespace Tarn::Pads
