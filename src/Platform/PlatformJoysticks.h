#pragma once
// The real joysticks, as the window library sees them.

#include "Gamepads.h"

namespace Tarn {

class SfmlJoysticks final : public Pads::IJoystickSource {
public:
    bool Describe(int slot, Pads::DeviceDescription& description) override;
};

}  // namespace Tarn
