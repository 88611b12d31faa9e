// The window's OpenGL context (needs an X server).

#include "Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// After gtest, whose names X's macros (None) would otherwise replace.
#include <GL/glx.h>

#include <cstring>

namespace {

struct Buffers {
    GLint depth = -1, stencil = -1, red = -1, green = -1, blue = -1;
};

Buffers CurrentBuffers()
{
    Buffers bits;
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    glGetIntegerv(GL_RED_BITS, &bits.red);
    glGetIntegerv(GL_GREEN_BITS, &bits.green);
    glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    return bits;
}

// Nothing is drawn with depth or stencil, and with a software rasteriser
// carrying them costs a large part of every frame; a colour buffer of
// 8 bits per channel stays (Mesa offers visuals without either). Also after
// a script re-creates the window.
TEST(WindowTest, ContextHasColourButNoDepthOrStencilBuffer)
{
    Tarn::Window window;
    for (const bool recreated : {false, true}) {
        if (recreated) window.Recreate({"again", 320, 200, false});
        const Buffers bits = CurrentBuffers();
        EXPECT_EQ(bits.depth, 0) << "recreated: " << recreated;
        EXPECT_EQ(bits.stencil, 0) << "recreated: " << recreated;
        EXPECT_GE(bits.red, 8);
        EXPECT_GE(bits.green, 8);
        EXPECT_GE(bits.blue, 8);
    }
}

// The swap interval of the current context: 1 when presenting waits for the
// display's refresh, 0 when it does not; -1 when the driver cannot say (a
// virtual X server offers no swap control).
int SwapInterval()
{
    Display* display = glXGetCurrentDisplay();
    const char* extensions = display != nullptr ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
    if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_swap_control") == nullptr) return -1;
    const auto get =
        reinterpret_cast<int (*)()>(glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXGetSwapIntervalMESA")));
    return get != nullptr ? get() : -1;
}

TEST(WindowTest, VerticalSyncIsOffUntilAskedForAndSurvivesRecreation)
{
    Tarn::Window window;
    // Where the driver can say, it agrees with the window.
    const auto expectInterval = [](int expected) {
        const int interval = SwapInterval();
        if (interval >= 0) {
            EXPECT_EQ(interval, expected);
        }
    };
    EXPECT_FALSE(window.HasVerticalSync());
    expectInterval(0);
    window.SetVerticalSync(true);
    EXPECT_TRUE(window.HasVerticalSync());
    expectInterval(1);
    window.Recreate({"again", 320, 200, false});
    window.Retitle("once more");
    EXPECT_TRUE(window.HasVerticalSync());
    expectInterval(1);
    window.SetVerticalSync(false);
    window.Recreate({"off", 320, 200, false});
    EXPECT_FALSE(window.HasVerticalSync());
    expectInterval(0);
}

}  // namespace
