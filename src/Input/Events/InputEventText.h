#pragma once
// One input event as one line of text, the way recordings store them
// (docs/getting-started.md, "Testing your game", describes the format):
//   key-pressed 97 cs        mouse-moved 120 45       text 233
//   joystick-moved 0 x -37.5 joystick-pressed 1 3     focus-lost
// Every kind of event has a name and a list of fields, one table that both
// writing and reading go through; numbers are written so that they read
// back exactly (floats too).

#include "InputEvent.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tarn::InputEventText {

// The event's line, without a line break. Throws std::out_of_range for an
// event whose button, wheel or axis has no name.
std::string Format(const InputEvent& event);

// Reads a line that Format wrote (or a person did). False, with what is
// wrong in problem, for an unknown kind, a missing, extra or out-of-range
// field; event is then unspecified. The kinds that older recordings hold
// but no window reports any more (wheel-moved, touch-began, touch-moved,
// touch-ended, sensor-changed) are checked
// the same way and read as no event (no game had a use for them): event is
// then empty.
bool Parse(std::string_view line, std::optional<InputEvent>& event, std::string& problem);

}  // namespace Tarn::InputEventText
