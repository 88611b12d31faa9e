/*
 * Copies the back buffer's colours into memory, then writes the last copy as an upright PNG
 * through a temporary file. The GL calls need a current context.
 */
#include "Core/FrameCapture.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <cstdio>

namespace Tarn {

void FrameCapture::ReadBackBuffer(int frameWidth, int frameHeight)
{
    // A zero-sized frame is skipped, and the previous copy is kept.
    if (frameWidth <= 0 || frameHeight <= 0) return;
    width = frameWidth;
    height = frameHeight;
    // The screen shows colours only: the frame's alpha is not part of it.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // A 5-pixel row is 15 bytes, which the default 4-byte alignment would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

bool FrameCapture::Save(const std::string& path) const
{
    if (pixels.empty()) return false;
    const std::string temporary = path + ".partial";
    const int stride = width * 3;
    // Starting at the last stored row with a negative stride writes the top row first.
    const unsigned char* topRow = pixels.data() + static_cast<std::size_t>(height - 1) * stride;
    if (stbi_write_png(temporary.c_str(), width, height, 3, topRow, -stride) == 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace Tarn
