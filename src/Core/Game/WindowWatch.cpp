/*
 * Forwards every event to the next handler while noting close requests and the pump's last focus
 * event. StartPump clears those, and the Take methods compare with what was last reported, so each
 * change is reported once.
 */
#include "WindowWatch.h"

namespace Tarn {

void WindowWatch::OnEvent(const InputEvent& event)
{
    if (event.kind == InputEventKind::Closed)
        closeAsked = true;
    else if (event.kind == InputEventKind::FocusGained || event.kind == InputEventKind::FocusLost)
        focus = event.kind == InputEventKind::FocusGained;
    next.OnEvent(event);
}

void WindowWatch::StartPump()
{
    closeAsked = false;
    // No focus event in a pump means no focus change.
    focus.reset();
}

void WindowWatch::Settle(int width, int height)
{
    StartPump();
    reportedWidth = width;
    reportedHeight = height;
}

std::optional<bool> WindowWatch::TakeFocusChange()
{
    // A focus lost and won back within one frame is no change.
    if (!focus || focus == reportedFocus) return std::nullopt;
    reportedFocus = focus;
    return focus;
}

bool WindowWatch::TakeSizeChange(int width, int height)
{
    if (width == reportedWidth && height == reportedHeight) return false;
    reportedWidth = width;
    reportedHeight = height;
    return true;
}

}  // namespace Tarn
