#pragma once
// The one OS window with its OpenGL context, and the frame clock.
// Created at construction (800 x 600, "Tarn"); re-created with a new mode
// when a script changes its title, size or fullscreen state.

#include <SFML/System/Clock.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarn {

class FrameCapture;
class IEventHandler;

// What a window is created with. The sizes are kept as given, also when
// they are 0 or less: the OS window itself is never smaller than 1 x 1.
struct WindowMode {
    std::string title = "Tarn";
    int width = 800;
    int height = 600;
    bool fullscreen = false;
};

class Window {
public:
    // Throws TarnException when there is no display to open a window on.
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Re-creates the OS window and its context with a new mode. Returns
    // false when the screen has no fullscreen mode of that size, whether or
    // not fullscreen was asked for; a fullscreen request is then opened as a
    // window.
    bool Recreate(const WindowMode& newMode);
    // Re-creates the window with a new title at the size it was last
    // created or resized with (a size dragged by the user is not kept).
    void Retitle(const std::string& title);
    // Resizes the client area without re-creating the window; a window (not
    // fullscreen) is centred on the desktop.
    void Resize(int width, int height);
    // The icon from RGBA pixels, rows top first; one larger than 256 pixels
    // on a side is scaled down to fit, its proportions kept.
    void SetIcon(int width, int height, const std::uint8_t* rgba);
    // Whether presenting waits for the display's refresh; off at start,
    // kept when the window is re-created.
    void SetVerticalSync(bool enabled);
    bool HasVerticalSync() const { return verticalSync; }
    // True when the OpenGL driver lists the extension.
    bool HasExtension(const char* name) const;

    bool IsOpen() const;

    // Drains the event queue (Closed and Resized are handled here, everything
    // else goes to the handler when there is one), resets the 2D render
    // state and returns the seconds since the previous pump, never 0.
    float ProcessEvents(IEventHandler* handler);

    void Clear(unsigned char r, unsigned char g, unsigned char b);
    void Display();
    void Close();

    // Ends the game loop after the current frame, as a user closing the window does.
    void RequestClose() { open = false; }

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
    // Constructed before the SFML members, whose construction already needs
    // the X server: SFML aborts the process when there is none. The probe
    // connection stays open until the window exists, since an X server that
    // loses its last client resets and refuses connections for a moment.
    class DisplayCheck {
    public:
        DisplayCheck();
        ~DisplayCheck() { Release(); }
        void Release();

    private:
        void* connection = nullptr;
    } displayCheck;

    void Create();
    // Closed and Resized are the window's own; every other event goes to the handler, if any.
    void HandleEvent(const sf::Event& event, IEventHandler* handler);
    // The seconds since the previous call, never 0.
    float RestartFrameClock();
    // The render state 2D drawing expects: no depth, no lighting, one unit per pixel with y down.
    void Reset2DState();
    // The OS window's size from the mode's.
    void SetVideoMode();
    // Places a window (not fullscreen) in the middle of the desktop, or at
    // its top-left corner when it is larger.
    void CentreOnDesktop();
    void SetViewport() const;

    WindowMode mode;
    bool open = true;
    bool verticalSync = false;
    sf::VideoMode videoMode;
    sf::Window window;
    sf::Clock frameClock;
    std::unique_ptr<FrameCapture> capture;
};

}  // namespace Tarn
