#include "KeyCodes.h"

#include <gtest/gtest.h>

namespace {

using sf::Keyboard;
using Tarn::KeyCodes::FromKey;
using Tarn::KeyCodes::FromMouseButton;

TEST(KeyCodesTest, KeysTakeTheClassicNumbers)
{
    const struct {
        Keyboard::Key key;
        int code;
    } cases[] = {
        {Keyboard::A, 97},         {Keyboard::M, 109},         {Keyboard::Z, 122},         {Keyboard::Num0, 48},
        {Keyboard::Num5, 53},      {Keyboard::Num9, 57},       {Keyboard::Escape, 256},    {Keyboard::LControl, 257},
        {Keyboard::LShift, 258},   {Keyboard::LAlt, 259},      {Keyboard::LSystem, 260},   {Keyboard::RControl, 261},
        {Keyboard::RShift, 262},   {Keyboard::RAlt, 263},      {Keyboard::RSystem, 264},   {Keyboard::Menu, 265},
        {Keyboard::LBracket, 266}, {Keyboard::RBracket, 267},  {Keyboard::Semicolon, 268}, {Keyboard::Comma, 269},
        {Keyboard::Period, 270},   {Keyboard::Quote, 271},     {Keyboard::Slash, 272},     {Keyboard::Backslash, 273},
        {Keyboard::Tilde, 274},    {Keyboard::Equal, 275},     {Keyboard::Hyphen, 276},    {Keyboard::Space, 277},
        {Keyboard::Enter, 278},    {Keyboard::Backspace, 279}, {Keyboard::Tab, 280},       {Keyboard::PageUp, 281},
        {Keyboard::PageDown, 282}, {Keyboard::End, 283},       {Keyboard::Home, 284},      {Keyboard::Insert, 285},
        {Keyboard::Delete, 286},   {Keyboard::Add, 287},       {Keyboard::Subtract, 288},  {Keyboard::Multiply, 289},
        {Keyboard::Divide, 290},   {Keyboard::Left, 291},      {Keyboard::Right, 292},     {Keyboard::Up, 293},
        {Keyboard::Down, 294},     {Keyboard::Numpad0, 295},   {Keyboard::Numpad9, 304},   {Keyboard::F1, 305},
        {Keyboard::F12, 316},      {Keyboard::F13, 317},       {Keyboard::F15, 319},       {Keyboard::Pause, 320},
    };
    for (const auto& c : cases) EXPECT_EQ(FromKey(c.key), c.code) << "SFML key " << c.key;
}

TEST(KeyCodesTest, KeysOutsideTheListHaveNoCode)
{
    for (const Keyboard::Key key : {Keyboard::Unknown, Keyboard::KeyCount, static_cast<Keyboard::Key>(-7),
                                    static_cast<Keyboard::Key>(Keyboard::KeyCount + 20)})
        EXPECT_EQ(FromKey(key), Tarn::KeyCodes::none) << "SFML key " << key;
}

TEST(KeyCodesTest, ExtraButtonsCountAsLeft)
{
    const struct {
        sf::Mouse::Button button;
        int code;
    } cases[] = {
        {sf::Mouse::Left, 321},     {sf::Mouse::Right, 322},    {sf::Mouse::Middle, 323},
        {sf::Mouse::XButton1, 321}, {sf::Mouse::XButton2, 321}, {sf::Mouse::ButtonCount, 321},
    };
    for (const auto& c : cases) EXPECT_EQ(FromMouseButton(c.button), c.code) << "SFML button " << c.button;
}

}  // namespace
