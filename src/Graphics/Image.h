#pragma once
// An RGBA picture in a texture; no copy of its pixels stays in memory.

#include "Graphics/Texture.h"

namespace Tarn {

class Image : public Texture {
public:
    // Decodes an encoded picture file (PNG, JPEG, BMP, TGA, GIF, ...). Refuses
    // pictures larger than the driver's largest texture or than
    // DecodedPicture::pixelBudget before decoding them. On failure writes the
    // reason to std::cerr and returns false.
    bool LoadFromMemory(const std::uint8_t* data, int size);
    // Storage for a width x height picture, contents transparent black; false
    // for sizes the driver cannot hold or cannot allocate.
    bool Create(int width, int height);
};

}  // namespace Tarn
