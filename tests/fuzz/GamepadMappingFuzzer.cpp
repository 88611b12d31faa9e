// libFuzzer target: arbitrary bytes as gamepad mapping lines, added to a
// database, then a pad read through whatever mapping matched, with
// every raw control pushed to positions taken from the input. Skipping lines
// is fine; crashing, or a standard axis outside -1 ... 1, is not.

#include "GamepadDatabase.h"
#include "GamepadState.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Tarn::Pads;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // No built-in lines: reading them each run would leave little time for
    // the input (the unit tests read them all).
    GamepadDatabase database("");
    database.Add(text);
    // The device: ids and a name from the input's first bytes.
    const std::uint16_t vendor = size >= 2 ? static_cast<std::uint16_t>(data[0] | data[1] << 8) : 0;
    const std::uint16_t product = size >= 4 ? static_cast<std::uint16_t>(data[2] | data[3] << 8) : 0;
    const Mapping& mapping = database.Find({std::string(text.substr(0, 16)), vendor, product});

    GamepadState pad;
    pad.Connect(mapping, std::bitset<rawAxisCount>(size > 4 ? data[4] : 0xFF));
    for (std::size_t i = 0; i < size; ++i) {
        pad.BeginFrame();
        if (i % 2 == 0)
            pad.SetButton(data[i] % 40 - 4, data[i] & 1);
        else
            pad.SetAxis(data[i] % 10 - 1, static_cast<float>(static_cast<std::int8_t>(data[i])) / 100.0f);
        for (int axis = 0; axis < axisCount; ++axis) {
            const float value = pad.GetAxis(static_cast<Axis>(axis));
            if (!(value >= -1.0f && value <= 1.0f)) __builtin_trap();
        }
    }
    return 0;
}
