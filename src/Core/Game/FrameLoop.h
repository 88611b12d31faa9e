#pragma once
// The frames of a run, the game's and its error screens' alike: counted
// from 1, each starting with the pump of the input channel, and the frame
// limit (--frames) closes the window after the last one.

#include "InputChannel.h"
#include "Window.h"

namespace Tarn {

class FrameLoop {
public:
    // frameLimit: > 0, the window is asked to close after that many frames.
    FrameLoop(Window& window, InputChannel& channel, int frameLimit)
        : window(window), channel(channel), frameLimit(frameLimit)
    {
    }

    // Starts the next frame: pumps its events (input events reach the game
    // only when toGame) and returns the seconds since the previous frame.
    float Begin(bool toGame) { return channel.Pump(window, count + 1, toGame); }
    // Ends the frame drawn: counts it; after the limit's last frame the
    // window is asked to close, as a user closing it does.
    void End()
    {
        ++count;
        if (frameLimit > 0 && count >= frameLimit) window.RequestClose();
    }

    // Whether the key went down in this frame of a screen (Begin with
    // toGame false).
    bool ScreenKeyPressed(int key) const { return channel.ScreenKeyPressed(key); }

    // The frames ended so far.
    int Count() const { return count; }
    Window& GetWindow() { return window; }

private:
    Window& window;
    InputChannel& channel;
    int frameLimit;
    int count = 0;
};

}  // namespace Tarn
