#pragma once
// A picture file decoded to RGBA bytes in memory, with the size checks that
// come first: the size the file declares is read before anything is decoded,
// so a small file announcing a huge picture (a decompression bomb) is refused
// without allocating for it. Pure C++ and the stb decoder, no OpenGL.

#include <cstdint>
#include <memory>

namespace Tarn {

class DecodedPicture {
public:
    // The most pixels one picture may decode to: 64 Mi pixels, 256 MB of RGBA.
    static constexpr long long pixelBudget = 64LL << 20;

    // Decodes an encoded picture (PNG, JPEG, BMP, TGA, GIF, ...) whose sides
    // are at most largestSide and whose pixel count is within budget.
    // Otherwise the picture is not valid and GetFailureReason says why.
    DecodedPicture(const std::uint8_t* data, int size, int largestSide, long long budget = pixelBudget);

    bool IsValid() const { return pixels != nullptr; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // width x height x 4 bytes, rows from the top; null when not valid.
    const std::uint8_t* GetPixels() const { return pixels.get(); }
    // The decoder's reason, or "image too large"; empty for a valid picture.
    const char* GetFailureReason() const { return failure; }

private:
    struct FreePixels {
        void operator()(std::uint8_t* bytes) const;
    };

    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t, FreePixels> pixels;
    const char* failure = "";
};

}  // namespace Tarn
