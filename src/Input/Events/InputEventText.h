#pragma once
// One input event as one line of text, the way recordings store them
// (docs/getting-started.md, "Testing your game", describes the format):
//   key-pressed 97 cs        mouse-moved 120 45       text 233
//   joystick-moved 0 x -37.5 joystick-pressed 1 3     focus-lost
// Every kind of event the input module may receive has a name; numbers are
// written so that they read back exactly (floats too).

#include <SFML/Window/Event.hpp>

#include <string>
#include <string_view>

namespace Tarn::InputEventText {

// The event's line, without a line break.
std::string Format(const sf::Event& event);

// Reads a line that Format wrote (or a person did). False, with what is
// wrong in problem, for an unknown kind, a missing, extra or out-of-range
// field; event is then unspecified.
bool Parse(std::string_view line, sf::Event& event, std::string& problem);

}  // namespace Tarn::InputEventText
