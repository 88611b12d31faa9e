#pragma once
// Whether every pixel of a picture is opaque (alpha 255), followed as the
// picture is loaded and painted pixel by pixel. An opaque picture drawn with
// an opaque colour under alpha blending shows its texels exactly, so such a
// draw may skip blending, which on a software rasteriser saves reading back
// every pixel it covers. Pure: no OpenGL.

#include <cstdint>
#include <vector>

namespace Tarn {

class Opacity {
public:
    // Pictures up to this many pixels are followed pixel by pixel (one bit
    // each); larger ones only lose their opacity, never regain it.
    static constexpr long long followedPixels = 1 << 22;

    // A new picture: RGBA pixels, rows top first, or null for a transparent one.
    void Reset(int width, int height, const std::uint8_t* rgba);
    // One pixel inside the picture took a new alpha.
    void Set(int x, int y, std::uint8_t alpha);
    // The pixels changed in a way not followed (drawn into): from now on,
    // never opaque.
    void Forget();
    bool IsOpaque() const { return opaque; }

private:
    int width = 0;
    bool opaque = false;
    bool followed = false;
    std::vector<bool> opaquePixels;
    long long transparentPixels = 0;
};

}  // namespace Tarn
