// The desktop's window: an SFML window on X with its OpenGL context, its
// events translated into the engine's (DesktopEvents.h).

#include "PlatformWindow.h"

#include "DesktopEvents.h"
#include "Exceptions.h"

#include <SFML/System/Err.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <streambuf>
#include <string>
#include <thread>

namespace Tarn {

namespace {

// sf::Style::None, which Xlib's macro None hides: no title bar, no border.
constexpr sf::Uint32 borderless = 0;

// Title bytes kept: far more than a title bar shows, far less than X's limit.
constexpr std::size_t maxTitleLength = 1024;

// SFML aborts the process when it cannot reach the X server, so ask first.
Display* ConnectToDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        throw TarnException("Cannot open a window: no display (DISPLAY is not set)", "Platform/Desktop", __LINE__);
    // An X server whose last client just left resets and refuses connections
    // for a moment: try again briefly before giving up.
    Display* display = XOpenDisplay(nullptr);
    for (int attempt = 0; display == nullptr && attempt < 10; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr)
        throw TarnException(std::string("Cannot open a window: the display '") + name + "' refused the connection",
                            "Platform/Desktop", __LINE__);
    return display;
}

// SFML reports on every window creation that a driver without swap control
// cannot set vertical sync. Such a driver presents without waiting, as with
// vertical sync off, which is all a game can do about it: the line is noise
// on the standard error stream that games and their tests read. Every other
// SFML message passes through unchanged, line by line.
class SfmlNoiseFilter : public std::streambuf {
public:
    explicit SfmlNoiseFilter(std::streambuf* target) : target(target) {}

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            if (line != "Setting vertical sync not supported\n")
                target->sputn(line.data(), static_cast<std::streamsize>(line.size()));
            line.clear();
            target->pubsync();
        }
        return c;
    }

private:
    std::streambuf* target;
    std::string line;
};

void FilterSfmlNoise()
{
    // Never destroyed: SFML may still write while its own statics are torn down.
    static SfmlNoiseFilter* const filter = new SfmlNoiseFilter(sf::err().rdbuf());
    if (sf::err().rdbuf() != filter) sf::err().rdbuf(filter);
}

// Opened before the SFML window, whose construction already needs the X
// server: SFML aborts the process when there is none. The probe connection
// stays open until the window exists, since an X server that loses its last
// client resets and refuses connections for a moment.
class DisplayCheck {
public:
    DisplayCheck() : connection(ConnectToDisplay()) { FilterSfmlNoise(); }
    ~DisplayCheck() { Release(); }
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    void Release()
    {
        if (connection != nullptr) XCloseDisplay(connection);
        connection = nullptr;
    }

private:
    Display* connection;
};

sf::Vector2i CentreOf(const sf::Window& window)
{
    const sf::Vector2u size = window.getSize();
    return {static_cast<int>(size.x / 2), static_cast<int>(size.y / 2)};
}

}  // namespace

struct PlatformWindow::State {
    DisplayCheck displayCheck;
    sf::Window window;
    bool fullscreen = false;
    bool verticalSync = false;
    bool cursorVisible = true;
    bool relativeMouse = false;
    bool hasFocus = true;
    // Relative mouse: where the pointer was last seen; moves count from it.
    sf::Vector2i lastPointer;

    void ApplyCursor()
    {
        window.setMouseCursorVisible(cursorVisible && !relativeMouse);
        window.setMouseCursorGrabbed(relativeMouse);
        if (relativeMouse) Recentre();
    }

    // Puts the pointer back in the middle of the window, so that it never
    // stops at an edge; the move this makes comes back as no motion.
    void Recentre()
    {
        lastPointer = CentreOf(window);
        sf::Mouse::setPosition(lastPointer, window);
    }

    // Places a window of that size (not fullscreen) in the middle of the
    // desktop, or at its top-left corner when it is larger.
    void CentreOnDesktop(int width, int height)
    {
        const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
        const int left = std::max(static_cast<int>(desktop.width) / 2 - width / 2, 0);
        const int top = std::max(static_cast<int>(desktop.height) / 2 - height / 2, 0);
        window.setPosition({left, top});
    }
};

PlatformWindow::PlatformWindow() : state(std::make_unique<State>()) {}

PlatformWindow::~PlatformWindow() = default;

void PlatformWindow::Create(const WindowMode& mode, int width, int height)
{
    state->fullscreen = mode.fullscreen || mode.desktopFullscreen;
    sf::Uint32 style = sf::Style::Resize | sf::Style::Close;
    if (mode.fullscreen)
        style = sf::Style::Fullscreen;
    else if (mode.desktopFullscreen)
        style = borderless;
    // X refuses requests past its size limit and ends the program: a title
    // longer than any window shows is cut.
    const std::string title = mode.title.substr(0, maxTitleLength);
    // No depth and no stencil buffer: nothing is drawn with them, and a
    // software rasteriser pays for clearing and carrying them in every frame.
    sf::Window& window = state->window;
    window.create(sf::VideoMode(static_cast<unsigned>(width), static_cast<unsigned>(height), 32), title, style,
                  sf::ContextSettings(0, 0, 0));
    window.setVerticalSyncEnabled(state->verticalSync);
    window.setActive(true);
    state->ApplyCursor();
    if (mode.desktopFullscreen) {
        window.setPosition({0, 0});
        window.requestFocus();
    } else if (mode.fullscreen) {
        window.requestFocus();
    } else {
        // SFML 2.5's X code misplaces a new window (its top is taken from
        // the screen's width), which shows when no window manager places
        // it instead.
        state->CentreOnDesktop(width, height);
    }
    state->displayCheck.Release();
}

bool PlatformWindow::HasFullscreenMode(int width, int height) const
{
    return sf::VideoMode(static_cast<unsigned>(width), static_cast<unsigned>(height), 32).isValid();
}

void PlatformWindow::GetDesktopSize(int& width, int& height) const
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    width = static_cast<int>(desktop.width);
    height = static_cast<int>(desktop.height);
}

void PlatformWindow::SetSize(int width, int height)
{
    state->window.setSize({static_cast<unsigned>(width), static_cast<unsigned>(height)});
    if (!state->fullscreen) state->CentreOnDesktop(width, height);
}

void PlatformWindow::SetIcon(int width, int height, const std::uint8_t* rgba)
{
    state->window.setIcon(static_cast<unsigned>(width), static_cast<unsigned>(height), rgba);
}

void PlatformWindow::SetVerticalSync(bool enabled)
{
    state->verticalSync = enabled;
    state->window.setVerticalSyncEnabled(enabled);
}

void PlatformWindow::SetCursorVisible(bool visible)
{
    state->cursorVisible = visible;
    state->ApplyCursor();
}

void PlatformWindow::SetRelativeMouse(bool enabled)
{
    if (enabled == state->relativeMouse) return;
    state->relativeMouse = enabled;
    state->ApplyCursor();
}

bool PlatformWindow::PollEvent(InputEvent& event)
{
    sf::Event sfmlEvent;
    while (state->window.pollEvent(sfmlEvent)) {
        if (sfmlEvent.type == sf::Event::LostFocus) state->hasFocus = false;
        if (sfmlEvent.type == sf::Event::GainedFocus) state->hasFocus = true;
        if (state->relativeMouse && sfmlEvent.type == sf::Event::MouseMoved) {
            const sf::Vector2i at{sfmlEvent.mouseMove.x, sfmlEvent.mouseMove.y};
            const sf::Vector2i move = at - state->lastPointer;
            state->lastPointer = at;
            if (move == sf::Vector2i()) continue;
            event = InputEvent();
            event.kind = InputEventKind::MouseMotion;
            event.x = move.x;
            event.y = move.y;
            return true;
        }
        if (TranslateEvent(sfmlEvent, event)) return true;
    }
    // The queue is drained: the pointer goes back to the middle, unless the
    // player is in another window.
    if (state->relativeMouse && state->hasFocus && state->lastPointer != CentreOf(state->window)) state->Recentre();
    return false;
}

void PlatformWindow::Activate() { state->window.setActive(true); }

void PlatformWindow::Present() { state->window.display(); }

void PlatformWindow::Close() { state->window.close(); }

bool PlatformWindow::IsOpen() const { return state->window.isOpen(); }

int PlatformWindow::GetSurfaceWidth() const { return static_cast<int>(state->window.getSize().x); }

int PlatformWindow::GetSurfaceHeight() const { return static_cast<int>(state->window.getSize().y); }

}  // namespace Tarn
