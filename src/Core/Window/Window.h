#pragma once
// The one window with its OpenGL context, and the frame clock: the
// platform's window (PlatformWindow.h) and the OpenGL state 2D drawing
// expects. Created at construction (800 x 600, "Tarn"); re-created with a
// new mode when a script changes its title, size or fullscreen state.

#include "ICursorControl.h"
#include "PlatformWindow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarn {

class FrameCapture;
class IEventHandler;

class Window final : public ICursorControl {
public:
    // Throws TarnException when there is no display to open a window on.
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Re-creates the OS window and its context with a new mode. Returns
    // false when the screen has no fullscreen mode of that size, whether or
    // not fullscreen was asked for; a fullscreen request is then opened as a
    // window. The mode the window has already changes nothing (a game that
    // sets its window up again keeps it, and a tool holding it too).
    bool Recreate(const WindowMode& newMode);
    // Re-creates the window with a new title at the size it was last
    // created or resized with (a size dragged by the user is not kept). The
    // title it has changes nothing.
    void Retitle(const std::string& title);
    // Resizes the client area without re-creating the window; a window (not
    // fullscreen) is centred on the desktop. The size it has changes nothing.
    void Resize(int width, int height);
    // Borderless fullscreen at the desktop's size (the screen's mode stays),
    // or back to the windowed mode the window had before; the state it is
    // in changes nothing.
    void SetDesktopFullscreen(bool enabled);
    // The desktop's size in pixels.
    void GetDesktopSize(int& width, int& height) const { platform.GetDesktopSize(width, height); }
    // The icon from RGBA pixels, rows top first; one larger than 256 pixels
    // on a side is scaled down to fit, its proportions kept.
    void SetIcon(int width, int height, const std::uint8_t* rgba);
    // Whether presenting waits for the display's refresh; off at start,
    // kept when the window is re-created.
    void SetVerticalSync(bool enabled);
    bool HasVerticalSync() const { return verticalSync; }
    // The cursor over the window; kept when the window is re-created.
    void SetCursorVisible(bool visible) override { platform.SetCursorVisible(visible); }
    void SetRelativeMouse(bool enabled) override { platform.SetRelativeMouse(enabled); }
    // True when the OpenGL driver lists the extension.
    bool HasExtension(const char* name) const;

    bool IsOpen() const;

    // Drains the event queue, resets the 2D render state and returns the
    // seconds since the previous pump, never 0. Closing and resizing act on
    // the window first. Every event goes on to the handler, when there is
    // one, except those that changed nothing: a close of a window already
    // closing, a resize to the size it has (the echo of Resize).
    float ProcessEvents(IEventHandler* handler);

    void Clear(unsigned char r, unsigned char g, unsigned char b);
    void Display();
    void Close();

    // Ends the game loop after the current frame, as a user closing the window does.
    void RequestClose() { open = false; }
    // Takes back a close the player asked for (the game chose to go on).
    void KeepOpen() { open = true; }

    const WindowMode& GetMode() const { return mode; }
    int GetWidth() const { return mode.width; }
    int GetHeight() const { return mode.height; }

    // When capturing, every presented frame is read back first, so the last
    // one can be saved when the program ends.
    void CaptureFrames(bool enabled);
    // Writes the last presented frame as a PNG (see FrameCapture::Save);
    // false with the reason in problem when nothing was written.
    bool SaveLastFrame(const std::string& path, std::string& problem) const;

private:
    void Create();
    // Closing and resizing act on the window; true when the event changed
    // something or is input, and so goes on to the handler.
    bool HandleEvent(const InputEvent& event);
    // The seconds since the previous call, never 0.
    float RestartFrameClock();
    // The render state 2D drawing expects: no depth, no lighting, one unit per pixel with y down.
    void Reset2DState();
    // The OS window's size from the mode's.
    void SetOsSize();
    void SetViewport() const;

    PlatformWindow platform;  // first: it throws when there is no display
    WindowMode mode;
    // The size the OS window was last created or resized with: the mode's,
    // within what an OS window can be. A size dragged by the user is the
    // mode's only.
    int osWidth = 0;
    int osHeight = 0;
    // The mode to go back to from desktop fullscreen.
    WindowMode windowedMode;
    bool open = true;
    bool verticalSync = false;
    double lastPump;  // when the frame clock last restarted (PlatformTime::Now)
    std::unique_ptr<FrameCapture> capture;
};

}  // namespace Tarn
