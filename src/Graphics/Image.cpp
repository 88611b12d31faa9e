#include "Graphics/Image.h"

#include <stb_image.h>

#include <iostream>
#include <vector>

namespace Tarn {

bool Image::LoadFromMemory(const std::uint8_t* data, int size)
{
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        std::cerr << stbi_failure_reason() << std::endl;
        return false;
    }
    Upload(w, h, pixels, GL_RGBA8, GL_RGBA, true);
    stbi_image_free(pixels);
    return true;
}

bool Image::Create(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    Upload(width, height, nullptr, GL_RGBA8, GL_RGBA, true);
    // Defined contents: transparent black rather than whatever the driver left.
    ClearStorage();
    return true;
}

}  // namespace Tarn
