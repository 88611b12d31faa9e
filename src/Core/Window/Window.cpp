#include "Window.h"

#include "Exceptions.h"
#include "FrameCapture.h"
#include "IEventHandler.h"

#include <GL/glu.h>
#include <SFML/OpenGL.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/Window/Event.hpp>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <string>
#include <thread>

namespace Tarn {

namespace {

// Larger icons make X requests it refuses (the program ends on them), and no
// desktop shows an icon bigger than this.
constexpr int maxIconSide = 256;
// Title bytes kept: far more than a title bar shows, far less than X's limit.
constexpr std::size_t maxTitleLength = 1024;

// SFML aborts the process when it cannot reach the X server, so ask first.
Display* ConnectToDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        throw TarnException("Cannot open a window: no display (DISPLAY is not set)", "Core/Window", __LINE__);
    // An X server whose last client just left resets and refuses connections
    // for a moment: try again briefly before giving up.
    Display* display = XOpenDisplay(nullptr);
    for (int attempt = 0; display == nullptr && attempt < 10; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr)
        throw TarnException(std::string("Cannot open a window: the display '") + name + "' refused the connection",
                            "Core/Window", __LINE__);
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

// Averages each block of source pixels into one, scaling the icon down to fit
// maxIconSide on its longer side with its proportions kept.
std::vector<std::uint8_t> FitIcon(int width, int height, const std::uint8_t* rgba, int& fittedWidth, int& fittedHeight)
{
    const double shrink = static_cast<double>(maxIconSide) / std::max(width, height);
    fittedWidth = std::clamp(static_cast<int>(width * shrink), 1, maxIconSide);
    fittedHeight = std::clamp(static_cast<int>(height * shrink), 1, maxIconSide);
    std::vector<std::uint8_t> fitted(static_cast<std::size_t>(fittedWidth) * fittedHeight * 4);
    for (int y = 0; y < fittedHeight; ++y) {
        const int top = static_cast<int>(static_cast<long long>(y) * height / fittedHeight);
        const int bottom = std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * height / fittedHeight));
        for (int x = 0; x < fittedWidth; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * width / fittedWidth);
            const int right = std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * width / fittedWidth));
            unsigned long long sum[4] = {};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += rgba[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
            const auto count =
                static_cast<unsigned long long>(bottom - top) * static_cast<unsigned long long>(right - left);
            for (int c = 0; c < 4; ++c)
                fitted[(static_cast<std::size_t>(y) * fittedWidth + x) * 4 + c] =
                    static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return fitted;
}

}  // namespace

Window::DisplayCheck::DisplayCheck() : connection(ConnectToDisplay()) { FilterSfmlNoise(); }

void Window::DisplayCheck::Release()
{
    if (connection != nullptr) XCloseDisplay(static_cast<::Display*>(connection));
    connection = nullptr;
}

Window::Window()
{
    SetVideoMode();
    Create();
    displayCheck.Release();
}

Window::~Window() = default;

bool Window::Recreate(const WindowMode& newMode)
{
    mode = newMode;
    SetVideoMode();
    const bool available = videoMode.isValid();
    if (!available) mode.fullscreen = false;
    Create();
    return available;
}

void Window::Retitle(const std::string& title)
{
    mode.title = title;
    Create();
}

void Window::Create()
{
    const sf::Uint32 style = mode.fullscreen ? sf::Style::Fullscreen : (sf::Style::Resize | sf::Style::Close);
    // X refuses requests past its size limit and ends the program: a title
    // longer than any window shows is cut.
    const std::string title = mode.title.substr(0, maxTitleLength);
    // No depth and no stencil buffer: nothing is drawn with them, and a
    // software rasteriser pays for clearing and carrying them in every frame.
    window.create(videoMode, title, style, sf::ContextSettings(0, 0, 0));
    window.setVerticalSyncEnabled(verticalSync);
    window.setActive(true);
    SetViewport();
    if (mode.fullscreen)
        window.requestFocus();
    else
        // SFML 2.5's X code misplaces a new window (its top is taken from
        // the screen's width), which shows when no window manager places
        // it instead.
        CentreOnDesktop();
}

void Window::SetVerticalSync(bool enabled)
{
    verticalSync = enabled;
    window.setVerticalSyncEnabled(enabled);
}

void Window::SetVideoMode()
{
    // X refuses windows of no pixels, and sizes beyond its 16-bit range.
    const auto side = [](int value) { return static_cast<unsigned>(std::clamp(value, 1, 16384)); };
    videoMode = sf::VideoMode(side(mode.width), side(mode.height), 32);
}

void Window::Resize(int width, int height)
{
    mode.width = width;
    mode.height = height;
    SetVideoMode();
    window.setSize({videoMode.width, videoMode.height});
    SetViewport();
    if (!mode.fullscreen) CentreOnDesktop();
}

void Window::CentreOnDesktop()
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const int left = std::max(static_cast<int>(desktop.width) / 2 - static_cast<int>(videoMode.width) / 2, 0);
    const int top = std::max(static_cast<int>(desktop.height) / 2 - static_cast<int>(videoMode.height) / 2, 0);
    window.setPosition({left, top});
}

void Window::SetIcon(int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0) return;
    if (width <= maxIconSide && height <= maxIconSide) {
        window.setIcon(static_cast<unsigned>(width), static_cast<unsigned>(height), rgba);
        return;
    }
    int fittedWidth = 0;
    int fittedHeight = 0;
    const std::vector<std::uint8_t> fitted = FitIcon(width, height, rgba, fittedWidth, fittedHeight);
    window.setIcon(static_cast<unsigned>(fittedWidth), static_cast<unsigned>(fittedHeight), fitted.data());
}

bool Window::HasExtension(const char* name) const
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) return false;
    // A whole word of the space-separated list, not a prefix of a longer name.
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

bool Window::IsOpen() const { return window.isOpen() && open; }

float Window::ProcessEvents(IEventHandler* handler)
{
    sf::Event event;
    while (window.pollEvent(event)) HandleEvent(event, handler);
    const float seconds = RestartFrameClock();
    Reset2DState();
    return seconds;
}

void Window::HandleEvent(const sf::Event& event, IEventHandler* handler)
{
    if (event.type == sf::Event::Closed) {
        open = false;
    } else if (event.type == sf::Event::Resized) {
        mode.width = static_cast<int>(event.size.width);
        mode.height = static_cast<int>(event.size.height);
        SetViewport();
    } else if (handler != nullptr) {
        handler->OnEvent(event);
    }
}

float Window::RestartFrameClock()
{
    const float seconds = frameClock.restart().asSeconds();
    // Scripts divide by it.
    return seconds > 0.0f ? seconds : 0.000001f;
}

void Window::Reset2DState()
{
    window.setActive(true);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, mode.width, mode.height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Window::Clear(unsigned char r, unsigned char g, unsigned char b)
{
    window.setActive(true);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Window::Display()
{
    if (capture) {
        // The framebuffer's real size: a script may have asked for more.
        const sf::Vector2u size = window.getSize();
        capture->ReadBackBuffer(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    window.display();
}

void Window::CaptureFrames(bool enabled)
{
    if (!enabled)
        capture.reset();
    else if (!capture)
        capture = std::make_unique<FrameCapture>();
}

bool Window::SaveLastFrame(const std::string& path, std::string& problem) const
{
    if (!capture) {
        problem = "frames were not captured";
        return false;
    }
    return capture->Save(path, problem);
}

void Window::Close() { window.close(); }

void Window::SetViewport() const { glViewport(0, 0, mode.width, mode.height); }

}  // namespace Tarn
