#pragma once
// The one OS window with its OpenGL context, and the frame clock.
// Created at construction (800 x 600, "Tarn"); re-created by Create() when the
// graphics module changes its size, mode or title.

#include <SFML/System/Clock.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>

#include <string>
#include <vector>

namespace Tarn {

class IEventHandler;

class Window {
public:
    // Throws TarnException when there is no display to open a window on.
    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // (Re)creates the OS window and context from videoMode, fullscreen and
    // title; the viewport follows width and height.
    void Create();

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

    // videoMode for a client size; sizes the OS cannot make are raised to 1.
    void SetVideoMode(int newWidth, int newHeight);
    // Resizes the client area without re-creating the window.
    void SetClientSize(int newWidth, int newHeight);

    // When capturing, every presented frame is read back first, so the last
    // one can be saved when the program ends.
    void CaptureFrames(bool enabled) { capturing = enabled; }
    // Writes the last presented frame as a PNG; false when there is none or
    // the file cannot be written.
    bool SaveLastFrame(const std::string& path) const;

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

public:
    bool open = true;
    sf::VideoMode videoMode;
    sf::Window window;
    sf::Clock frameClock;
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    std::string title = "Tarn";

private:
    void SetViewport() const;

    bool capturing = false;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<unsigned char> lastFrame;  // RGB rows, bottom row first
};

}  // namespace Tarn
