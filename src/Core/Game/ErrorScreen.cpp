// The error screen: after a script failure the window stays open and shows
// the failure text on a red background until the user closes it. Also the
// frame loop every error screen runs.

#include "ErrorScreens.h"
#include "ErrorText.h"
#include "Font.h"
#include "PlatformTime.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"
#include "WideText.h"

namespace Tarn {

namespace {

constexpr Color bandColor{241, 133, 136, 255};
constexpr Color shadowColor{0, 0, 0, 100};
constexpr Color textColor{255, 255, 255, 255};

}  // namespace

bool ShowScreen(FrameLoop& frames, const std::function<void()>& draw, const std::function<bool()>& leave)
{
    Window& window = frames.GetWindow();
    while (window.IsOpen()) {
        if (leave && leave()) return true;
        // Keys and mouse buttons are dropped; closing and resizing still work.
        frames.Begin(false);
        draw();
        window.Display();
        PlatformTime::Sleep(std::chrono::milliseconds(16));
        frames.End();
    }
    return false;
}

void ShowErrorScreen(FrameLoop& frames, const std::string& message)
{
    Window& window = frames.GetWindow();
    PrimitiveRenderer primitives;
    QuadRenderer quads;
    const Font& font = Font::GetDefault();
    const std::wstring heading = WidenText("Error");
    const std::wstring text = ShownErrorText(message);
    const auto drawFrame = [&] {
        window.Clear(228, 65, 69);
        primitives.Begin(Blending::Off);
        primitives.DrawRectangle({10, 10, window.GetWidth() - 20, 50}, bandColor, true, 1.0f);
        primitives.End();
        quads.Begin(Blending::On);
        quads.DrawText(heading, font, 16, 22, shadowColor);
        quads.DrawText(heading, font, 14, 20, textColor);
        quads.DrawText(text, font, 14, 100, textColor);
        quads.End();
    };
    ShowScreen(frames, drawFrame);
}

}  // namespace Tarn
