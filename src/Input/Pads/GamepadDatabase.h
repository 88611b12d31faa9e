#pragma once
// The gamepad mappings the engine knows: the built-in database (text in the
// mapping format, read on the first lookup, so a game without pads never
// pays for it) and the lines a game adds, which win over the built-in ones.
//
// A device is matched by the vendor and product ids in a mapping's GUID
// (bus and version, which the window library does not report, are
// ignored), else by its name; one that matches nothing gets the default
// layout.

#include "GamepadMapping.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarn::Pads {

// What the system tells about a connected device.
struct DeviceIdentity {
    std::string name;
    std::uint16_t vendor = 0;  // 0 when unknown
    std::uint16_t product = 0;
};

class GamepadDatabase {
public:
    // builtIn must outlive the database (the program's own data does).
    explicit GamepadDatabase(std::string_view builtIn) : builtInText(builtIn) {}

    // Adds every mapping line of text; returns how many were added. Blank
    // lines, comments, other platforms' lines and malformed lines are
    // skipped. A line with the GUID and name of one added before replaces it.
    int Add(std::string_view text);

    // The mapping for a device: an added line before a built-in one, a match
    // by ids before a match by name; among built-in lines the first.
    // Without a match, DefaultMapping().
    const Mapping& Find(const DeviceIdentity& device);

    // The layout of the usual Linux driver for Xbox-style pads, which many
    // other pads copy: buttons 0 A (south), 1 B, 2 X, 3 Y, 4 left shoulder,
    // 5 right shoulder, 6 back, 7 start, 8 guide, 9 left stick, 10 right
    // stick; axes left x, y, left trigger, right x, y, right trigger; the
    // d-pad on the hat.
    static const Mapping& DefaultMapping();
    static constexpr std::string_view defaultLine =
        "00000000000000000000000000000000,Default,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,"
        "back:b6,start:b7,guide:b8,leftstick:b9,rightstick:b10,leftx:a0,lefty:a1,lefttrigger:a2,rightx:a3,"
        "righty:a4,righttrigger:a5,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";

    // How many built-in mappings were read (0 until the first lookup).
    std::size_t BuiltInCount() const { return builtIn.size(); }

private:
    // Where the mappings a device may match are in a list, by each way of
    // matching: a lookup never walks the list, so a game that adds lines one
    // at a time with pads connected (each call maps them again) pays for
    // each line once. Holds, per key, the position that wins: the last for
    // added lines, the first for built-in ones.
    class MatchIndex {
    public:
        explicit MatchIndex(bool lastWins) : lastWins(lastWins) {}
        void Note(const Mapping& mapping, std::size_t position);
        // The winning position for the device, by ids before names; false when none matches.
        bool Find(const DeviceIdentity& device, std::size_t& position) const;

    private:
        void Keep(std::map<std::string, std::size_t, std::less<>>& index, std::string key, std::size_t position);

        bool lastWins;
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> byIds;
        std::map<std::string, std::size_t, std::less<>> byName;      // in lower case
        std::map<std::string, std::size_t, std::less<>> byGuidName;  // the name's start a GUID holds
    };

    std::string_view builtInText;
    bool builtInRead = false;
    std::vector<Mapping> builtIn;
    MatchIndex builtInMatches{false};
    std::vector<Mapping> added;
    MatchIndex addedMatches{true};
    // Where each added GUID and name is in added, so replacing stays quick
    // however many lines a game adds.
    std::map<std::pair<std::array<std::uint8_t, 16>, std::string>, std::size_t> addedIndex;
};

}  // namespace Tarn::Pads
