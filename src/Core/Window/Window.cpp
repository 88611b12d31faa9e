/*
 * Wraps a PlatformWindow together with the mode a script asked for, the clamped size actually
 * given to the OS, and the OpenGL state 2D drawing needs each frame. Recreate, Retitle, Resize and
 * SetDesktopFullscreen each return early when nothing would change. ProcessEvents drains platform
 * events, lets HandleEvent act on closes and resizes, restarts the frame clock and resets
 * projection and depth state. Display reads the back buffer into the optional FrameCapture before
 * presenting, so SaveLastFrame has a frame only after CaptureFrames(true).
 */
#include "Window.h"

#include "FrameCapture.h"
#include "IEventHandler.h"
#include "PlatformTime.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Tarn {

namespace {

// The largest icon the platform takes; no desktop shows a bigger one.
constexpr int maxIconSide = PlatformWindow::largestIconSide;

// Averages each block of source pixels into one, scaling the icon down to fit
// maxIconSide on its longer side with its proportions kept.
std::vector<std::uint8_t> FitIcon(int width, int height, const std::uint8_t* rgba, int& fittedWidth, int& fittedHeight)
{
    // The factor comes from the longer side so both sides fit. With a limit of 256, a 1024 x 512
    // icon gets shrink 0.25 and becomes 256 x 128.
    const double shrink = static_cast<double>(maxIconSide) / std::max(width, height);
    fittedWidth = std::clamp(static_cast<int>(width * shrink), 1, maxIconSide);
    fittedHeight = std::clamp(static_cast<int>(height * shrink), 1, maxIconSide);
    std::vector<std::uint8_t> fitted(static_cast<std::size_t>(fittedWidth) * fittedHeight * 4);
    for (int y = 0; y < fittedHeight; ++y) {
        // Output row y covers source rows from top up to bottom. Bottom is forced past top, so
        // every output pixel averages at least one source pixel. The 64-bit product keeps y *
        // height from overflowing int.
        const int top = static_cast<int>(static_cast<long long>(y) * height / fittedHeight);
        const int bottom = std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * height / fittedHeight));
        for (int x = 0; x < fittedWidth; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * width / fittedWidth);
            const int right = std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * width / fittedWidth));
            unsigned long long sum[4] = {};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += rgba[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
            // The block's pixel count divides each channel sum, giving a rounded-down average;
            // alpha is averaged like the colours.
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

Window::Window() : lastPump(PlatformTime::Now())
{
    SetOsSize();
    Create();
}

Window::~Window() = default;

bool Window::Recreate(const WindowMode& newMode)
{
    // An unchanged mode re-creates nothing but still reports whether the screen has a fullscreen
    // mode at the current OS size.
    if (newMode == mode) return platform.HasFullscreenMode(osWidth, osHeight);
    mode = newMode;
    SetOsSize();
    const bool available = platform.HasFullscreenMode(osWidth, osHeight);
    // A fullscreen request the screen cannot honour falls back to a window. The mode records that,
    // so later comparisons match the window really made.
    if (!available) mode.fullscreen = false;
    Create();
    return available;
}

void Window::Retitle(const std::string& title)
{
    if (title == mode.title) return;
    mode.title = title;
    Create();
}

void Window::SetDesktopFullscreen(bool enabled)
{
    if (enabled == mode.desktopFullscreen) return;
    WindowMode newMode;
    if (enabled) {
        // The windowed mode is saved for the way back. Desktop fullscreen is a borderless window
        // at the desktop size, so fullscreen stays false and the screen mode is untouched.
        windowedMode = mode;
        newMode = mode;
        newMode.fullscreen = false;
        newMode.desktopFullscreen = true;
        platform.GetDesktopSize(newMode.width, newMode.height);
    } else {
        newMode = windowedMode;
        // The saved mode's title may be stale, so the current title is kept.
        newMode.title = mode.title;
    }
    Recreate(newMode);
}

void Window::Create()
{
    // The platform gets both the requested mode and the clamped OS size; the viewport follows the
    // mode's size.
    platform.Create(mode, osWidth, osHeight);
    SetViewport();
}

void Window::SetVerticalSync(bool enabled)
{
    verticalSync = enabled;
    platform.SetVerticalSync(enabled);
}

void Window::SetOsSize()
{
    // X refuses windows of no pixels, and sizes beyond its 16-bit range.
    osWidth = std::clamp(mode.width, 1, PlatformWindow::largestSide);
    osHeight = std::clamp(mode.height, 1, PlatformWindow::largestSide);
}

void Window::Resize(int width, int height)
{
    if (width == mode.width && height == mode.height) return;
    mode.width = width;
    mode.height = height;
    SetOsSize();
    platform.SetSize(osWidth, osHeight);
    SetViewport();
}

void Window::SetIcon(int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0) return;
    // Icons within the limit go to the platform unchanged.
    if (width <= maxIconSide && height <= maxIconSide) {
        platform.SetIcon(width, height, rgba);
        return;
    }
    int fittedWidth = 0;
    int fittedHeight = 0;
    const std::vector<std::uint8_t> fitted = FitIcon(width, height, rgba, fittedWidth, fittedHeight);
    platform.SetIcon(fittedWidth, fittedHeight, fitted.data());
}

bool Window::HasExtension(const char* name) const
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) return false;
    // A whole word of the space-separated list, not a prefix of a longer name.
    const std::size_t length = std::strlen(name);
    // Each hit is checked for word boundaries, and the search resumes one character later. A
    // prefix hit such as GL_foo inside GL_foobar is skipped, and a later whole-word GL_foo is
    // still found.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

bool Window::IsOpen() const { return platform.IsOpen() && open; }

float Window::ProcessEvents(IEventHandler* handler)
{
    InputEvent event;
    while (platform.PollEvent(event))
        if (HandleEvent(event) && handler != nullptr) handler->OnEvent(event);
    const float seconds = RestartFrameClock();
    Reset2DState();
    return seconds;
}

bool Window::HandleEvent(const InputEvent& event)
{
    if (event.kind == InputEventKind::Closed) {
        // A second close while already closing is swallowed.
        if (!open) return false;
        open = false;
    } else if (event.kind == InputEventKind::Resized) {
        // A resize to the size the mode already has is the echo of Resize, so it is dropped.
        if (event.width == mode.width && event.height == mode.height) return false;
        mode.width = event.width;
        mode.height = event.height;
        SetViewport();
    }
    return true;
}

float Window::RestartFrameClock()
{
    const double now = PlatformTime::Now();
    const auto seconds = static_cast<float>(now - lastPump);
    lastPump = now;
    // Scripts divide by it.
    return seconds > 0.0f ? seconds : 0.000001f;
}

void Window::Reset2DState()
{
    platform.Activate();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top 0 and bottom height give one unit per pixel with y growing downwards.
    gluOrtho2D(0, mode.width, mode.height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Window::Clear(unsigned char r, unsigned char g, unsigned char b)
{
    platform.Activate();
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Window::Display()
{
    if (capture) {
        // The framebuffer's real size: a script may have asked for more.
        capture->ReadBackBuffer(platform.GetSurfaceWidth(), platform.GetSurfaceHeight());
    }
    platform.Present();
}

void Window::CaptureFrames(bool enabled)
{
    // Disabling drops the captured frame, so a later SaveLastFrame reports that frames were not
    // captured.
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

void Window::Close() { platform.Close(); }

void Window::SetViewport() const { glViewport(0, 0, mode.width, mode.height); }

}  // namespace Tarn
