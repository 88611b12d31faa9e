/*
 * Counts transparent pixels so IsOpaque needs no scan: Reset counts them from the alphas, Set
 * adjusts the count per changed pixel using one bit each, and Forget stops following.
 */
#include "Opacity.h"

namespace Tarn {

void Opacity::Reset(int newWidth, int newHeight, const std::uint8_t* rgba)
{
    width = newWidth;
    const long long count = static_cast<long long>(newWidth) * newHeight;
    // Above followedPixels no bits are kept, but the count is still taken, so a large loaded
    // picture can start opaque.
    followed = count > 0 && count <= followedPixels;
    opaquePixels.clear();
    if (followed) opaquePixels.resize(static_cast<std::size_t>(count), false);
    transparentPixels = count;
    if (rgba != nullptr) {
        for (long long i = 0; i < count; ++i) {
            const bool solid = rgba[i * 4 + 3] == 255;
            if (followed) opaquePixels[static_cast<std::size_t>(i)] = solid;
            transparentPixels -= solid;
        }
    }
    // An empty picture, with a count of 0, is never opaque.
    opaque = count > 0 && transparentPixels == 0;
}

void Opacity::Set(int x, int y, std::uint8_t alpha)
{
    const bool solid = alpha == 255;
    if (!followed) {
        // No bits and no count are kept here, so a transparent write clears opaque for good.
        if (!solid) opaque = false;
        return;
    }
    const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    if (opaquePixels[i] == solid) return;
    opaquePixels[i] = solid;
    transparentPixels += solid ? -1 : 1;
    opaque = transparentPixels == 0;
}

void Opacity::Forget()
{
    opaque = false;
    followed = false;
    opaquePixels.clear();
    opaquePixels.shrink_to_fit();
}

}  // namespace Tarn
