// The desktop's joysticks, as SFML sees them.

#include "PlatformJoysticks.h"

#include <SFML/Window/Joystick.hpp>

namespace Tarn {

// With equal counts, a slot number and an SFML joystick id name the same device.
static_assert(Pads::Gamepads::slotCount == sf::Joystick::Count);
static_assert(Pads::rawButtonCount == sf::Joystick::ButtonCount);
// The raw counts match SFML's, so the axes bitset and the button numbers cover exactly what SFML
// reports.
static_assert(Pads::rawAxisCount == sf::Joystick::AxisCount);
// Axes are numbered as SFML numbers them, here and in its events.
static_assert(Pads::RawAxis::X == sf::Joystick::X && Pads::RawAxis::Y == sf::Joystick::Y &&
              Pads::RawAxis::Z == sf::Joystick::Z && Pads::RawAxis::R == sf::Joystick::R &&
              Pads::RawAxis::U == sf::Joystick::U && Pads::RawAxis::V == sf::Joystick::V &&
              Pads::RawAxis::PovX == sf::Joystick::PovX && Pads::RawAxis::PovY == sf::Joystick::PovY);

bool PlatformJoysticks::Describe(int slot, Pads::DeviceDescription& description)
{
    const auto id = static_cast<unsigned>(slot);
    // The slot is range-checked before id is used, so a negative slot never reaches SFML as a huge
    // unsigned id.
    if (slot < 0 || slot >= Pads::Gamepads::slotCount || !sf::Joystick::isConnected(id)) return false;
    const sf::Joystick::Identification identification = sf::Joystick::getIdentification(id);
    // SFML gives the name as UTF-8 bytes, which are copied byte by byte into the identity's
    // string.
    const std::basic_string<sf::Uint8> name = identification.name.toUtf8();
    description.identity.name.assign(name.begin(), name.end());
    // SFML's ids are unsigned ints, and only their low 16 bits are kept.
    description.identity.vendor = static_cast<std::uint16_t>(identification.vendorId);
    description.identity.product = static_cast<std::uint16_t>(identification.productId);
    // Axis i here is SFML's axis i, as the assertions above require.
    for (int axis = 0; axis < Pads::rawAxisCount; ++axis)
        description.axes[static_cast<std::size_t>(axis)] =
            sf::Joystick::hasAxis(id, static_cast<sf::Joystick::Axis>(axis));
    return true;
}

}  // namespace Tarn
