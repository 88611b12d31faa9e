#pragma once
// What the game's window callbacks (Resized, Focused, Quitting) are told
// about: it stands between the input channel and the input module, passes
// every event on, and keeps what happened to the window in the frame's pump.
// Live and replayed events pass it alike, so a replay calls the callbacks as
// the recorded run did.

#include "IEventHandler.h"

#include <optional>

namespace Tarn {

class WindowWatch final : public IEventHandler {
public:
    explicit WindowWatch(IEventHandler& next) : next(next) {}

    void OnEvent(const InputEvent& event) override;

    // Before a frame's pump: forgets what the previous one brought.
    void StartPump();
    // After Init: the size the game knows, so that only later changes count.
    void Settle(int width, int height);

    // Whether the player asked to close the window in this pump.
    bool CloseAsked() const { return closeAsked; }
    // The focus, when the pump changed it from what was last reported.
    std::optional<bool> TakeFocusChange();
    // True (once) when the window's size differs from the last one reported.
    bool TakeSizeChange(int width, int height);

private:
    IEventHandler& next;
    bool closeAsked = false;
    std::optional<bool> focus;          // the pump's last word on the focus
    std::optional<bool> reportedFocus;  // none reported yet
    int reportedWidth = 0;
    int reportedHeight = 0;
};

}  // namespace Tarn
