#include "Graphics/Image.h"

#include "Graphics/DecodedPicture.h"

#include <iostream>

namespace Tarn {

namespace {

int LargestTextureSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest;
}

}  // namespace

bool Image::LoadFromMemory(const std::uint8_t* data, int size)
{
    const DecodedPicture picture(data, size, LargestTextureSide());
    if (!picture.IsValid()) {
        std::cerr << picture.GetFailureReason() << std::endl;
        return false;
    }
    return Upload(picture.GetWidth(), picture.GetHeight(), picture.GetPixels(), GL_RGBA8, GL_RGBA, true);
}

bool Image::Create(int width, int height)
{
    const int largest = LargestTextureSide();
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    if (!Upload(width, height, nullptr, GL_RGBA8, GL_RGBA, true)) return false;
    // Defined contents: transparent black rather than whatever the driver left.
    ClearStorage();
    return true;
}

}  // namespace Tarn
