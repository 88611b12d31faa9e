// The window's OpenGL context (needs an X server).

#include "Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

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

}  // namespace
