#include "Texture.h"

#include "Color.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Tarn {

bool Texture::nonPowerOfTwo = false;

static_assert(std::is_same_v<GLuint, unsigned>, "texture names are kept as unsigned");

namespace {

// How OpenGL stores the texels, and how they are handed over.
GLint StoredFormat(TexelFormat format) { return format == TexelFormat::Rgba ? GL_RGBA8 : GL_ALPHA; }
GLenum TransferFormat(TexelFormat format) { return format == TexelFormat::Rgba ? GL_RGBA : GL_ALPHA; }
int BytesPerTexel(TexelFormat format) { return format == TexelFormat::Rgba ? 4 : 1; }

// Empty RGBA storage of the bound texture, in the window's byte order where
// the driver takes it, else in the plain order.
void StoreEmpty(GLsizei width, GLsizei height)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

// Binds a texture for the lifetime of the object, then restores what was bound.
class BindingGuard {
public:
    explicit BindingGuard(const Texture& texture)
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        previous = static_cast<GLuint>(bound);
        texture.Bind();
    }
    ~BindingGuard() { glBindTexture(GL_TEXTURE_2D, previous); }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

private:
    GLuint previous = 0;
};

}  // namespace

Texture::Texture() { glGenTextures(1, &name); }

Texture::~Texture()
{
    if (name != 0) glDeleteTextures(1, &name);
}

void Texture::Bind() const
{
    if (name != 0) glBindTexture(GL_TEXTURE_2D, name);
}

int Texture::StorageSize(int size)
{
    if (nonPowerOfTwo) return size;
    int storage = 1;
    while (storage < size && storage < (1 << 30)) storage *= 2;
    return storage;
}

bool Texture::Upload(int newWidth, int newHeight, const std::uint8_t* pixels, TexelFormat newFormat, bool newSmooth)
{
    const int storageWidth = StorageSize(newWidth);
    const int storageHeight = StorageSize(newHeight);

    // Without non-power-of-two support the picture goes into the top-left
    // corner of transparent storage.
    std::vector<std::uint8_t> margin;
    const std::uint8_t* texels = pixels;
    if (pixels != nullptr && (storageWidth != newWidth || storageHeight != newHeight)) {
        const auto bytesPerTexel = static_cast<std::size_t>(BytesPerTexel(newFormat));
        const std::size_t rowBytes = static_cast<std::size_t>(newWidth) * bytesPerTexel;
        const std::size_t storageRowBytes = static_cast<std::size_t>(storageWidth) * bytesPerTexel;
        margin.assign(storageRowBytes * static_cast<std::size_t>(storageHeight), 0);
        for (int row = 0; row < newHeight; ++row)
            std::memcpy(margin.data() + static_cast<std::size_t>(row) * storageRowBytes,
                        pixels + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        texels = margin.data();
    }

    // Errors left from earlier calls must not be taken for this upload's.
    while (glGetError() != GL_NO_ERROR) {}
    // Single bytes per texel (font atlases) need byte-aligned rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    BindingGuard binding(*this);
    format = newFormat;
    if (hasStorage && storageWidth == textureWidth && storageHeight == textureHeight) {
        if (texels != nullptr)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, textureWidth, textureHeight, TransferFormat(format),
                            GL_UNSIGNED_BYTE, texels);
        width = newWidth;
        height = newHeight;
    } else {
        if (hasStorage) {
            glDeleteTextures(1, &name);
            glGenTextures(1, &name);
            Bind();
        }
        textureWidth = storageWidth;
        textureHeight = storageHeight;
        width = newWidth;
        height = newHeight;
        if (texels == nullptr && format == TexelFormat::Rgba)
            // Empty storage (an image a script creates, which it may draw
            // into) is asked for in the byte order of a window's pixels:
            // llvmpipe then draws into it by its fast paths, and a frame of
            // 10,000 sprites drawn into a window-sized image took half the
            // time it took in the default order (bench_frames, target).
            StoreEmpty(textureWidth, textureHeight);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, StoredFormat(format), textureWidth, textureHeight, 0, TransferFormat(format),
                         GL_UNSIGNED_BYTE, texels);
        hasStorage = true;
    }
    if (glGetError() != GL_NO_ERROR) {
        hasStorage = false;
        width = height = textureWidth = textureHeight = 0;
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    smooth = newSmooth;
    SetFilters(newSmooth);
    return true;
}

void Texture::ClearStorage()
{
    if (!hasStorage) return;
    // A band of rows at a time, so a large texture needs no picture-sized buffer.
    const int bytesPerTexel = BytesPerTexel(format);
    const int rows = std::max(1, std::min(textureHeight, (1 << 20) / std::max(1, textureWidth * bytesPerTexel)));
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(textureWidth) * rows * bytesPerTexel, 0);
    BindingGuard binding(*this);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < textureHeight; y += rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, textureWidth, std::min(rows, textureHeight - y), TransferFormat(format),
                        GL_UNSIGNED_BYTE, zeros.data());
}

void Texture::SetFilters(bool newSmooth) const
{
    const GLint filter = newSmooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    filterSmooth = newSmooth;
}

void Texture::SetSmooth(bool newSmooth)
{
    smooth = newSmooth;
    BindingGuard binding(*this);
    SetFilters(newSmooth);
}

void Texture::UseFilter(bool newSmooth) const
{
    if (newSmooth != filterSmooth) SetFilters(newSmooth);
}

void Texture::SetPixel(int x, int y, const Color& color)
{
    // Checked here rather than left to the driver: some compute x + 1 in an
    // int and write out of bounds for coordinates near 2^31.
    if (!hasStorage || x < 0 || y < 0 || x >= textureWidth || y >= textureHeight) return;
    const std::uint8_t texel[4] = {color.r, color.g, color.b, color.a};
    SetPixels(x, y, 1, 1, texel);
}

void Texture::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::uint8_t* texels)
{
    if (!hasStorage) return;
    BindingGuard binding(*this);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, blockWidth, blockHeight, TransferFormat(format), GL_UNSIGNED_BYTE, texels);
}

void Texture::ReadTexels(std::vector<std::uint8_t>& texels) const
{
    texels.clear();
    if (!hasStorage) return;
    texels.resize(static_cast<std::size_t>(textureWidth) * textureHeight * 4);
    BindingGuard binding(*this);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

void Texture::SetRepeat() const
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace Tarn
