/*
 * Keeps one slot per possible pad, each holding the device's description and its GamepadState, and
 * turns window events into changes to those slots. A pad connects when Connect asks the
 * IJoystickSource to describe it and Map looks up that identity's mapping in the database. Button
 * and axis events go through ConnectedSlot, which connects the pad first if needed. The first
 * BeginFrame scans every slot once. After that, connections come only from events.
 */
#include "Gamepads.h"

#include <algorithm>

namespace Tarn::Pads {

void Gamepads::BeginFrame()
{
    // The scan passes evenUndescribed false, so a slot the source reports as empty stays
    // unconnected instead of getting a default-layout pad.
    if (!scanned) {
        scanned = true;
        for (int slot = 0; slot < slotCount; ++slot) Connect(slot, false);
    }
    // Every slot steps into the new frame, connected or not.
    for (Slot& slot : slots) slot.state.BeginFrame();
}

Gamepads::Slot* Gamepads::SlotAt(int slot)
{
    // Returning nullptr here is what lets every event method drop an out-of-range slot with a
    // single test.
    return slot >= 0 && slot < slotCount ? &slots[static_cast<std::size_t>(slot)] : nullptr;
}

// An event says a pad is present, so it connects even when the source cannot describe it.
void Gamepads::Connected(int slot) { Connect(slot, true); }

void Gamepads::Connect(int slot, bool evenUndescribed)
{
    Slot* target = SlotAt(slot);
    if (target == nullptr) return;
    DeviceDescription device;
    if (!source.Describe(slot, device)) {
        if (!evenUndescribed) return;
        // A device the source cannot describe (gone again, or replayed
        // without its hardware) still works, with the default layout.
        device.axes.set();
    }
    target->device = std::move(device);
    // The mapping is applied with keepRawState false, so the state starts afresh for the new
    // device.
    Map(*target, false);
}

void Gamepads::Map(Slot& slot, bool keepRawState)
{
    // An undescribed device keeps a default-constructed identity, and the lookup is made with that
    // identity.
    const Mapping& mapping = database.Find(slot.device.identity);
    if (keepRawState)
        slot.state.Remap(mapping, slot.device.axes);
    else
        slot.state.Connect(mapping, slot.device.axes);
}

void Gamepads::Disconnected(int slot)
{
    if (Slot* target = SlotAt(slot)) {
        target->state.Disconnect();
        // The description is cleared together with the state, so Name and the axes reflect no
        // device until the next connect.
        target->device = DeviceDescription{};
    }
}

Gamepads::Slot* Gamepads::ConnectedSlot(int slot)
{
    Slot* target = SlotAt(slot);
    // This goes through Connected, so a pad announced only by its input still counts, using the
    // default layout if it is undescribed.
    if (target != nullptr && !target->state.IsConnected()) Connected(slot);
    return target;
}

void Gamepads::ButtonChanged(int slot, int button, bool down)
{
    if (Slot* target = ConnectedSlot(slot)) target->state.SetButton(button, down);
}

void Gamepads::AxisMoved(int slot, int axis, float position)
{
    if (Slot* target = ConnectedSlot(slot)) target->state.SetAxis(axis, position);
}

int Gamepads::AddMappings(std::string_view text)
{
    const int added = database.Add(text);
    for (Slot& slot : slots)
        if (slot.state.IsConnected()) Map(slot, true);
    return added;
}

int Gamepads::ConnectedCount() const
{
    return static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](const Slot& slot) { return slot.state.IsConnected(); }));
}

const GamepadState* Gamepads::Find(int slot) const
{
    if (slot < 0 || slot >= slotCount) return nullptr;
    const GamepadState& state = slots[static_cast<std::size_t>(slot)].state;
    return state.IsConnected() ? &state : nullptr;
}

const std::string& Gamepads::Name(int slot) const
{
    static const std::string none;
    // Find has already checked the range and the connection, so the index is within slots.
    return Find(slot) != nullptr ? slots[static_cast<std::size_t>(slot)].device.identity.name : none;
}

}  // namespace Tarn::Pads
