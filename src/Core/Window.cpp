#include "Core/Window.h"

#include "Core/Exceptions.h"
#include "Core/IEventHandler.h"
#include "Graphics/Texture.h"

#include <GL/glu.h>
#include <SFML/OpenGL.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/Window/Event.hpp>
#include <X11/Xlib.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <string>
#include <thread>

namespace Tarn {

namespace {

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
// cannot set vertical sync; we only ever switch it off, so that line is noise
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

}  // namespace

Window::DisplayCheck::DisplayCheck() : connection(ConnectToDisplay()) { FilterSfmlNoise(); }

void Window::DisplayCheck::Release()
{
    if (connection != nullptr) XCloseDisplay(static_cast<::Display*>(connection));
    connection = nullptr;
}

Window::Window()
{
    SetVideoMode(width, height);
    Create();
    displayCheck.Release();
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr)
        Texture::nonPowerOfTwo = true;
}

void Window::Create()
{
    const sf::Uint32 style = fullscreen ? sf::Style::Fullscreen : (sf::Style::Resize | sf::Style::Close);
    window.create(videoMode, title, style, sf::ContextSettings(24, 8, 0));
    window.setVerticalSyncEnabled(false);
    window.setActive(true);
    SetViewport();
    if (fullscreen) window.requestFocus();
}

bool Window::IsOpen() const { return window.isOpen() && open; }

float Window::ProcessEvents(IEventHandler* handler)
{
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed) {
            open = false;
        } else if (event.type == sf::Event::Resized) {
            width = static_cast<int>(event.size.width);
            height = static_cast<int>(event.size.height);
            SetViewport();
        } else if (handler != nullptr) {
            handler->OnEvent(event);
        }
    }
    float seconds = frameClock.restart().asSeconds();

    window.setActive(true);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (seconds <= 0.0f) seconds = 0.000001f;
    return seconds;
}

void Window::Clear(unsigned char r, unsigned char g, unsigned char b)
{
    window.setActive(true);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Window::Display()
{
    if (capturing && width > 0 && height > 0) {
        frameWidth = width;
        frameHeight = height;
        // The screen shows colours only: the frame's alpha is not part of it.
        lastFrame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, lastFrame.data());
    }
    window.display();
}

bool Window::SaveLastFrame(const std::string& path) const
{
    if (lastFrame.empty()) return false;
    // Written beside the destination, then renamed: never a half-written file.
    const std::string temporary = path + ".partial";
    const int stride = frameWidth * 3;
    const unsigned char* topRow = lastFrame.data() + static_cast<std::size_t>(frameHeight - 1) * stride;
    if (stbi_write_png(temporary.c_str(), frameWidth, frameHeight, 3, topRow, -stride) == 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void Window::SetVideoMode(int newWidth, int newHeight)
{
    // X refuses windows of no pixels, and sizes beyond its 16-bit range.
    const auto side = [](int value) { return static_cast<unsigned>(std::clamp(value, 1, 16384)); };
    videoMode = sf::VideoMode(side(newWidth), side(newHeight), 32);
}

void Window::SetClientSize(int newWidth, int newHeight)
{
    SetVideoMode(newWidth, newHeight);
    window.setSize({videoMode.width, videoMode.height});
    width = newWidth;
    height = newHeight;
    SetViewport();
}

void Window::Close() { window.close(); }

void Window::SetViewport() const { glViewport(0, 0, width, height); }

}  // namespace Tarn
