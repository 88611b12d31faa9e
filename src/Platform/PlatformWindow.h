#pragma once
// The platform's window: one OS window (or canvas) with its OpenGL context,
// and the input it receives as the engine's own events. The engine's Window
// (Core/Window) holds one and does the OpenGL work itself; a platform
// implements this class in its own folder (src/Platform/<Name>).

#include "InputEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarn {

// What a window is created with. The sizes are kept as given, also when
// they are 0 or less: the OS window itself is never smaller than 1 x 1.
struct WindowMode {
    std::string title = "Tarn";
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    // Fullscreen without changing the screen's mode: a window without a
    // border over the whole desktop, at the desktop's size.
    bool desktopFullscreen = false;

    bool operator==(const WindowMode&) const = default;
};

class PlatformWindow {
public:
    // The largest side of an OS window and of an icon the platform takes.
    static constexpr int largestSide = 16384;
    static constexpr int largestIconSide = 256;

    // Connects to the display, without a window yet. Throws TarnException
    // when there is no display to open a window on.
    PlatformWindow();
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // (Re-)creates the OS window and its context, current on this thread,
    // with the mode's title and fullscreen state at width x height pixels
    // (1 ... largestSide each). A window that is not fullscreen can be
    // resized by the user and is centred on the desktop. Presenting waits
    // for the display's refresh as SetVerticalSync last said (not at first).
    // Objects of the previous context (textures) stay valid.
    void Create(const WindowMode& mode, int width, int height);
    // Whether the screen has a fullscreen mode of this size.
    bool HasFullscreenMode(int width, int height) const;
    // The desktop's size in pixels (the screen's mode when no game changed it).
    void GetDesktopSize(int& width, int& height) const;
    // Resizes the client area without re-creating the window; a window that
    // is not fullscreen stays centred on the desktop.
    void SetSize(int width, int height);
    // From RGBA pixels, rows top first, at most largestIconSide on a side.
    void SetIcon(int width, int height, const std::uint8_t* rgba);
    void SetVerticalSync(bool enabled);
    // The cursor over the window, shown or hidden; relative mouse holds it
    // (hidden) in the window, and PollEvent reports its moves as MouseMotion
    // instead of positions. Both are kept when the window is re-created.
    void SetCursorVisible(bool visible);
    void SetRelativeMouse(bool enabled);

    // The next event in the queue, false when it is empty. Closing is only
    // reported: the window stays until Close.
    bool PollEvent(InputEvent& event);

    // Makes the window's context current on this thread.
    void Activate();
    // Shows the frame drawn into the back buffer.
    void Present();
    // Destroys the OS window; IsOpen is false after it.
    void Close();
    bool IsOpen() const;
    // The size of the drawing surface in pixels: the size asked for, or what
    // the system made of it.
    int GetSurfaceWidth() const;
    int GetSurfaceHeight() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Tarn
