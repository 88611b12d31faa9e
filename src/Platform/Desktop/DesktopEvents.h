#pragma once
// SFML's window events in the engine's terms (InputEvent): keys by the
// engine's input codes, mouse buttons, joystick axes by their raw numbers.

#include "InputEvent.h"

#include <SFML/Window/Event.hpp>

namespace Tarn {

// The engine's event for an SFML event; false for the events the engine has
// no use for (touches, sensors, and the older form of a vertical wheel turn,
// which SFML sends beside every MouseWheelScrolled).
bool TranslateEvent(const sf::Event& from, InputEvent& to);

// The input code of an SFML key (KeyCodes.h); KeyCodes::none for Unknown
// and anything outside SFML's list.
int KeyCodeOf(sf::Keyboard::Key key);

}  // namespace Tarn
