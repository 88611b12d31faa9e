/*
 * Decodes an image file held in memory into four-byte RGBA pixels. The header's size is checked
 * against largestSide and budget before any pixel is decoded. Each failure leaves a reason in
 * failure and returns with pixels empty; width and height are set only on success.
 */
#include "Graphics/DecodedPicture.h"

#include <stb_image.h>

namespace Tarn {

void DecodedPicture::FreePixels::operator()(std::uint8_t* bytes) const { stbi_image_free(bytes); }

DecodedPicture::DecodedPicture(const std::uint8_t* data, int size, int largestSide, long long budget)
{
    int declaredWidth = 0;
    int declaredHeight = 0;
    int channels = 0;
    if (data == nullptr || size <= 0 ||
        stbi_info_from_memory(data, size, &declaredWidth, &declaredHeight, &channels) == 0) {
        failure = data == nullptr || size <= 0 ? "empty file" : stbi_failure_reason();
        return;
    }
    // The area is multiplied in 64 bits: two sides of 50000 give 2.5 billion, past the int range.
    if (declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > largestSide || declaredHeight > largestSide ||
        static_cast<long long>(declaredWidth) * declaredHeight > budget) {
        failure = "image too large";
        return;
    }
    int w = 0;
    int h = 0;
    // Forcing 4 channels makes the buffer RGBA whatever the file holds.
    pixels.reset(stbi_load_from_memory(data, size, &w, &h, &channels, 4));
    if (!pixels) {
        failure = stbi_failure_reason();
        return;
    }
    // The decoder reports the size it decoded; it must be the one checked.
    if (w != declaredWidth || h != declaredHeight) {
        pixels.reset();
        failure = "image size changed while decoding";
        return;
    }
    width = w;
    height = h;
}

}  // namespace Tarn
