/*
 * Implements GLFixture. The constructor stores the context's non-power-of-two texture support in
 * the static Texture::nonPowerOfTwo and starts a frame. NewFrame pumps window events and clears to
 * black. Tests then draw, and Pixel or ReadWindow read the back buffer. EncodePng gathers
 * stb_image_write's PNG output into a string, and Near compares colours with a per-channel
 * tolerance.
 */
#include "Support/GLContext.h"

#include "Texture.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <cstdlib>

GLFixture::GLFixture()
{
    // As the Graphics module does when it starts.
    Tarn::Texture::nonPowerOfTwo = window.HasExtension("GL_ARB_texture_non_power_of_two");
    // Every test starts on a cleared buffer.
    NewFrame();
}

void GLFixture::NewFrame()
{
    window.ProcessEvents(nullptr);
    window.Clear(0, 0, 0);
}

Tarn::Color GLFixture::Pixel(int x, int y) const
{
    std::uint8_t rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, so y is flipped; in a 480-high window, y = 0 reads row
    // 479.
    glReadPixels(x, window.GetHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<std::uint8_t> GLFixture::ReadWindow() const
{
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(window.GetWidth()) * window.GetHeight() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window.GetWidth(), window.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::string GLFixture::EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // stb calls this once per chunk, so chunks are appended in order into bytes.
            static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<std::size_t>(size));
        },
        &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}

::testing::AssertionResult Near(const Tarn::Color& actual, const Tarn::Color& expected, int tolerance)
{
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    // Alpha is not compared, only red, green and blue.
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ") instead of (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}
