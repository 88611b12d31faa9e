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
    // Defined contents: transparent black rather than whatever the driver left.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    Upload(width, height, clear.data(), GL_RGBA8, GL_RGBA, true);
    return true;
}

}  // namespace Tarn
