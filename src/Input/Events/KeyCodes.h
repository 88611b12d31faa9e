#pragma once
// Input codes: one number per keyboard key and mouse button, the index into
// Input's state records and the values of Tarn.Keys.
//
// Keyboard codes follow the classic numbering games were written against:
// letters are their lower-case ASCII codes (97-122), main-row digits their
// ASCII codes (48-57), and the named keys count up from Escape = 256 to
// Pause = 320 in the order below. The three mouse buttons come right after
// the last key, so one array and one set of queries serve both. A platform
// maps its own key numbers to these, key by key.

#include "InputEvent.h"

namespace Tarn::KeyCodes {

// The named keys, from escape to pause without gaps.
enum NamedKey : int {
    escape = 256,
    leftControl,
    leftShift,
    leftAlt,
    leftSystem,
    rightControl,
    rightShift,
    rightAlt,
    rightSystem,
    menu,
    leftBracket,
    rightBracket,
    semicolon,
    comma,
    period,
    quote,
    slash,
    backslash,
    tilde,
    equal,
    hyphen,
    space,
    enter,
    backspace,
    tab,
    pageUp,
    pageDown,
    end,
    home,
    insert,
    del,
    add,
    subtract,
    multiply,
    divide,
    left,
    right,
    up,
    down,
    numpad0,
    numpad1,
    numpad2,
    numpad3,
    numpad4,
    numpad5,
    numpad6,
    numpad7,
    numpad8,
    numpad9,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    f13,
    f14,
    f15,
    pause,
};
static_assert(pause == 320);

constexpr int mouseLeft = 321;
constexpr int mouseRight = 322;
constexpr int mouseMiddle = 323;
// Codes are 0 ... count - 1.
constexpr int count = 324;
// The code of a key that has none of its own.
constexpr int none = -1;

// Whether code names a key (none included): what a key event may carry.
constexpr bool IsKey(int code)
{
    return code == none || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') ||
           (code >= escape && code <= pause);
}

// Right and Middle have codes of their own; every other button, the extra
// buttons included, counts as the left one.
constexpr int FromMouseButton(MouseButton button)
{
    switch (button) {
    case MouseButton::Right:
        return mouseRight;
    case MouseButton::Middle:
        return mouseMiddle;
    default:
        return mouseLeft;
    }
}

}  // namespace Tarn::KeyCodes
