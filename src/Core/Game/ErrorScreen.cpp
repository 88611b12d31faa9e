// The error screen: after a script failure the window stays open and shows
// the failure text on a red background until the user closes it. It draws
// with renderers of its own and the built-in font, never with the Graphics
// module's state, and never calls into Lua again.

#include "ErrorText.h"
#include "Font.h"
#include "Game.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"
#include "WideText.h"

#include <SFML/System/Sleep.hpp>

namespace Tarn {

namespace {

constexpr Color bandColor{241, 133, 136, 255};
constexpr Color shadowColor{0, 0, 0, 100};
constexpr Color textColor{255, 255, 255, 255};

}  // namespace

void Game::ShowErrorScreen(const std::string& message)
{
    PrimitiveRenderer primitives;
    QuadRenderer quads;
    const Font& font = Font::GetDefault();
    const std::wstring heading = WidenText("Error");
    const std::wstring text = ShownErrorText(message);
    while (window.IsOpen()) {
        // Keys and mouse buttons are dropped; closing and resizing still work.
        inputChannel.Pump(window, framesRun + 1, false);
        window.Clear(228, 65, 69);
        primitives.Begin(Blending::Off);
        primitives.DrawRectangle({10, 10, window.GetWidth() - 20, 50}, bandColor, true, 1.0f);
        primitives.End();
        quads.Begin(Blending::On);
        quads.DrawText(heading, font, 16, 22, shadowColor);
        quads.DrawText(heading, font, 14, 20, textColor);
        quads.DrawText(text, font, 14, 100, textColor);
        quads.End();
        window.Display();
        sf::sleep(sf::seconds(0.016f));
        CountFrame();
    }
}

}  // namespace Tarn
