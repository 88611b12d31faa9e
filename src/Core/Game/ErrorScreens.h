#pragma once
// The screens a script failure leaves in the window, drawn with renderers of
// their own and the built-in font, never with the Graphics module's state,
// and never calling into Lua again: the error screen of a normal run, and
// developer mode's error view.

#include "FrameLoop.h"
#include "KeyCodes.h"

#include <functional>
#include <string>

namespace Tarn {

// The one frame loop of the screens: frames until the window closes (false)
// or leave, asked before each frame, answers true (true). Each frame pumps
// the events with input dropped (closing and resizing still work), calls
// draw, presents the frame, and waits out about a 60th of a second.
bool ShowScreen(FrameLoop& frames, const std::function<void()>& draw, const std::function<bool()>& leave = {});

// The red screen with the failure's text (ErrorScreen.cpp), until the window closes.
void ShowErrorScreen(FrameLoop& frames, const std::string& message);

// How the developer error view ended.
enum class ErrorViewEnd { closed, changed, freshStart };

// The key of the developer error view that restarts the game afresh.
constexpr int freshStartKey = KeyCodes::f5;

// The failure's message wrapped to the window, the source lines around the
// failing one and the traceback (DeveloperErrorView.cpp), until the window
// closes, changed answers true, or the player presses freshStartKey.
ErrorViewEnd ShowDeveloperErrorView(FrameLoop& frames, const std::string& message,
                                    const std::function<bool()>& changed);

}  // namespace Tarn
