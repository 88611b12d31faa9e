#include "DecodedPicture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// The decoder reserves memory for a PNG chunk's declared length before it
// reads the chunk, so a file of a few hundred bytes declaring a 2 GB chunk
// would make it allocate 2 GB. A chunk whose data runs past the end of the
// file fails the decoding anyway; such files are refused before it starts.
bool PngChunksFit(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0) return true;
    std::size_t offset = sizeof signature;
    while (size - offset >= 8) {
        const std::uint32_t length = BigEndian32(data + offset);
        if (length > size - offset - 8) return false;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) return true;
        // The data, then a four-byte checksum (which the decoder does not need).
        offset += 8 + static_cast<std::size_t>(length);
        offset += std::min<std::size_t>(4, size - offset);
    }
    return true;
}

}  // namespace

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
    if (!PngChunksFit(data, static_cast<std::size_t>(size))) {
        failure = "corrupt PNG (a chunk runs past the end of the file)";
        return;
    }
    if (declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > largestSide || declaredHeight > largestSide ||
        static_cast<long long>(declaredWidth) * declaredHeight > budget) {
        failure = "image too large";
        return;
    }
    int w = 0;
    int h = 0;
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
