#pragma once
// The real joysticks, as the platform sees them: what the device in a slot
// is. Their buttons and axes arrive as window events (InputEvent).

#include "Gamepads.h"

namespace Tarn {

class PlatformJoysticks final : public Pads::IJoystickSource {
public:
    bool Describe(int slot, Pads::DeviceDescription& description) override;
};

}  // namespace Tarn
