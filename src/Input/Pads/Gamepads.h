#pragma once
// The gamepad slots: which pads are connected, each one's state over the
// frame, and the mapping database that turns their raw controls into the
// standard ones.
//
// Fed by events in the window library's terms (slot, raw button, raw axis).
// What a device is (its name, ids and axes) is asked of an IJoystickSource
// when it connects, so tests and replays can stand in for real devices.

#include "GamepadDatabase.h"
#include "GamepadState.h"

#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace Tarn::Pads {

struct DeviceDescription {
    DeviceIdentity identity;
    std::bitset<rawAxisCount> axes;  // the raw axes it has
};

class IJoystickSource {
public:
    // Fills description and answers true when a device is connected in slot.
    virtual bool Describe(int slot, DeviceDescription& description) = 0;

protected:
    ~IJoystickSource() = default;
};

class Gamepads {
public:
    static constexpr int slotCount = 8;

    Gamepads(IJoystickSource& source, std::string_view builtInMappings) : source(source), database(builtInMappings) {}
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Start of a frame. The first one also takes in the pads that were
    // connected before the window opened, which no event announces.
    void BeginFrame();

    // Events. A slot outside 0 ... slotCount - 1 is ignored; a button or axis
    // event for a slot not known to be connected connects it first.
    void Connected(int slot);
    void Disconnected(int slot);
    void ButtonChanged(int slot, int button, bool down);
    // position: -1 ... 1.
    void AxisMoved(int slot, int axis, float position);

    // Adds mapping lines (GamepadDatabase::Add) and maps the connected pads
    // again, so a correction applies at once.
    int AddMappings(std::string_view text);

    int ConnectedCount() const;
    // nullptr for a slot outside the range or without a pad.
    const GamepadState* Find(int slot) const;
    // The device's name as the system reports it; empty without a pad.
    const std::string& Name(int slot) const;

private:
    struct Slot {
        DeviceDescription device;
        GamepadState state;
    };

    Slot* SlotAt(int slot);
    // Connects the device the source describes in slot; with
    // evenUndescribed also when it describes none.
    void Connect(int slot, bool evenUndescribed);
    // The slot, connected first when it was not.
    Slot* ConnectedSlot(int slot);
    // Reads the slot's device through its mapping; keepRawState when the
    // device stays and only the mapping may have changed.
    void Map(Slot& slot, bool keepRawState);

    IJoystickSource& source;
    GamepadDatabase database;
    std::array<Slot, slotCount> slots;
    bool scanned = false;
};

}  // namespace Tarn::Pads
