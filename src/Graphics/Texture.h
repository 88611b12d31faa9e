#pragma once
// An OpenGL texture: one texture name, the size of the picture it holds and
// the size of its storage. Without non-power-of-two support the storage is
// rounded up to powers of two and the picture sits in its top-left corner
// with a transparent margin. Every operation restores the caller's texture
// binding, so it can run in the middle of a batch.

#include <cstdint>
#include <vector>

namespace Tarn {

struct Color;

// How texels are stored: four bytes (red, green, blue, alpha), or alpha alone.
enum class TexelFormat { Rgba, Alpha };

class Texture {
public:
    // True when the driver stores textures of any size.
    static bool nonPowerOfTwo;

    // Needs a current OpenGL context.
    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void Bind() const;
    // Allocates or refreshes the storage from a picture; pixels may be null.
    // False when the driver reports an error (no memory for the storage);
    // the texture then holds no picture.
    bool Upload(int width, int height, const std::uint8_t* pixels, TexelFormat format, bool smooth);
    // Sets every texel of the storage to zero (transparent black).
    void ClearStorage();
    // Linear or nearest-texel sampling.
    void SetSmooth(bool smooth);
    bool IsSmooth() const { return smooth; }
    // The filter of the next draws from the bound texture, which may differ
    // from the texture's own where both sample the same colours (texel
    // centres); the driver is only called when it changes.
    void UseFilter(bool smooth) const;
    // Texel coordinates of the storage (a power-of-two margin included);
    // outside it nothing is written.
    virtual void SetPixel(int x, int y, const Color& color);
    // Writes a block of texels, in the texture's own format, that lies inside the storage.
    void SetPixels(int x, int y, int width, int height, const std::uint8_t* texels);
    // Every texel of the storage, rows top first, four bytes (red, green,
    // blue, alpha) each, into texels (resized to fit); empty without storage.
    void ReadTexels(std::vector<std::uint8_t>& texels) const;
    // Sampling outside 0...1 repeats the picture (parallax layers); the
    // texture must be the bound one.
    void SetRepeat() const;

    // The OpenGL texture name.
    unsigned GetName() const { return name; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetTextureWidth() const { return textureWidth; }
    int GetTextureHeight() const { return textureHeight; }

    // The storage side for a picture side: itself with non-power-of-two
    // support, else the smallest power of two not below it (at least 1).
    static int StorageSize(int size);

private:
    // Sets the filters of the bound texture.
    void SetFilters(bool newSmooth) const;

    unsigned name = 0;
    bool hasStorage = false;
    int width = 0;
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    TexelFormat format = TexelFormat::Rgba;
    bool smooth = true;
    // The filter the driver holds.
    mutable bool filterSmooth = true;
};

}  // namespace Tarn
