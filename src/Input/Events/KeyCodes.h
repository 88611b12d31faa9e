#pragma once
// Input codes: one number per keyboard key and mouse button, the index into
// Input's state records and the values of Tarn.Keys.
//
// Keyboard codes follow the classic numbering games were written against:
// letters are their lower-case ASCII codes (97-122), main-row digits their
// ASCII codes (48-57), and the named keys count up from Escape = 256 to
// Pause = 320 in the order SFML 2.5 lists them. The three mouse buttons come
// right after the last key, so one array and one set of queries serve both.

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

namespace Tarn::KeyCodes {

constexpr int escape = 256;
constexpr int pause = 320;
constexpr int mouseLeft = 321;
constexpr int mouseRight = 322;
constexpr int mouseMiddle = 323;
// Codes are 0 ... count - 1.
constexpr int count = 324;
// What FromKey answers for a key that has no code.
constexpr int none = -1;

// The named keys run from Escape to Pause without gaps in both numberings.
static_assert(sf::Keyboard::Pause - sf::Keyboard::Escape == pause - escape);
static_assert(sf::Keyboard::Z - sf::Keyboard::A == 'z' - 'a');
static_assert(sf::Keyboard::Num9 - sf::Keyboard::Num0 == '9' - '0');

// The code of an SFML key; none for Unknown and anything outside SFML's list.
constexpr int FromKey(sf::Keyboard::Key key)
{
    if (key >= sf::Keyboard::A && key <= sf::Keyboard::Z) return 'a' + (key - sf::Keyboard::A);
    if (key >= sf::Keyboard::Num0 && key <= sf::Keyboard::Num9) return '0' + (key - sf::Keyboard::Num0);
    if (key >= sf::Keyboard::Escape && key <= sf::Keyboard::Pause) return escape + (key - sf::Keyboard::Escape);
    return none;
}

// Right and Middle have codes of their own; every other button, the extra
// buttons included, counts as the left one.
constexpr int FromMouseButton(sf::Mouse::Button button)
{
    switch (button) {
    case sf::Mouse::Right:
        return mouseRight;
    case sf::Mouse::Middle:
        return mouseMiddle;
    default:
        return mouseLeft;
    }
}

}  // namespace Tarn::KeyCodes
