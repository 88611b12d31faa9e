/*
 * Keeps the back buffer most recently read by ReadBackBuffer as tightly packed RGB rows, bottom
 * row first as OpenGL returns them. Save turns that copy into a PNG file. It encodes into memory
 * first, then writes the bytes to a fresh temporary file beside the target and renames it over the
 * path. A failure at any step leaves the target untouched and puts the reason in problem.
 */
#include "FrameCapture.h"

#include <GL/gl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Tarn {

namespace {

// Appends stb's output to a byte string.
void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure too, so the loop cannot spin forever on a
        // descriptor that accepts nothing.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void FrameCapture::ReadBackBuffer(int frameWidth, int frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0) return;
    width = frameWidth;
    height = frameHeight;
    // The screen shows colours only: the frame's alpha is not part of it.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

bool FrameCapture::Save(const std::string& path, std::string& problem) const
{
    if (pixels.empty()) {
        problem = "no frame was presented";
        return false;
    }
    struct stat target {};
    if (lstat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        problem = "it exists and is not a regular file";
        return false;
    }

    std::string png;
    const int stride = width * 3;
    // Starting at the last stored row with a negative stride makes the encoder read rows top
    // first. For a 4 x 2 frame the stride is 12 and it starts at byte 12.
    const unsigned char* topRow = pixels.data() + static_cast<std::size_t>(height - 1) * stride;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, topRow, -stride) == 0) {
        problem = "the picture could not be encoded";
        return false;
    }

    // A fresh file of our own beside the target (never one a link points
    // to), then renamed over it.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only, so fchmod gives it 0644 before the PNG
    // goes in.
    const bool written = fchmod(descriptor, 0644) == 0 && WriteAll(descriptor, png);
    // errno is saved before close can overwrite it, so a failed chmod or write is the reason
    // reported.
    const int writeError = errno;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // When writing and closing succeeded, the failure was the rename, and its errno is still
        // current.
        problem = std::strerror(written && closed ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Tarn
