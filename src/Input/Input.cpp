#include "Input.h"

#include <SFML/Window/Event.hpp>

#include <cmath>

namespace Tarn {

void Input::Update()
{
    wheelDelta = 0;
    for (KeyState& state : states) state.previous = state.down;
}

void Input::OnEvent(const sf::Event& event)
{
    switch (event.type) {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased: {
        const int code = KeyCodes::FromKey(event.key.code);
        if (code != KeyCodes::none) Set(code, event.type == sf::Event::KeyPressed);
        break;
    }
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        Set(KeyCodes::FromMouseButton(event.mouseButton.button), event.type == sf::Event::MouseButtonPressed);
        break;
    case sf::Event::MouseMoved:
        mouseX = event.mouseMove.x;
        mouseY = event.mouseMove.y;
        break;
    // SFML 2.5 reports one turn of a vertical wheel twice, as MouseWheelMoved
    // and as MouseWheelScrolled; only the second counts.
    case sf::Event::MouseWheelScrolled:
        if (event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel) Wheel(event.mouseWheelScroll.delta);
        break;
    // Buttons held while the cursor leaves are released: their release may
    // never reach this window.
    case sf::Event::MouseLeft:
        Set(KeyCodes::mouseLeft, false);
        Set(KeyCodes::mouseRight, false);
        Set(KeyCodes::mouseMiddle, false);
        break;
    default:
        break;
    }
}

void Input::Set(int code, bool down)
{
    KeyState& state = states[static_cast<unsigned>(code)];
    if (state.down == down) return;
    state.previous = state.down;
    state.down = down;
}

void Input::Wheel(float delta)
{
    // NaN and absurd values are dropped: they would not convert to int.
    if (!(std::fabs(delta) < 1.0e6f)) return;
    // A turn the other way starts counting afresh.
    if ((delta > 0.0f) != (wheelRemainder > 0.0f)) wheelRemainder = 0.0f;
    wheelRemainder += delta;
    const float notches = std::trunc(wheelRemainder);
    if (notches == 0.0f) return;
    wheelRemainder -= notches;
    // The last turn of the frame is the one reported.
    wheelDelta = static_cast<int>(notches);
}

const Input::KeyState* Input::Find(int code) const
{
    const auto index = static_cast<unsigned>(code);
    return index < states.size() ? &states[index] : nullptr;
}

bool Input::IsDown(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->down;
}

bool Input::WasDown(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->previous;
}

bool Input::IsPressed(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && state->down && !state->previous;
}

bool Input::IsReleased(int code) const
{
    const KeyState* state = Find(code);
    return state != nullptr && !state->down && state->previous;
}

}  // namespace Tarn
