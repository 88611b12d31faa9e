#pragma once
// Small pictures share a few large textures (pages), so that drawing several
// of them in turn stays one OpenGL draw. Pages sample the nearest texel:
// draws from them show each texel as whole pixels (see
// WholePixelMagnification). Each picture is stored with a border one texel
// wide that repeats its edge texels, so that a sample rounded a hair past
// the picture's edge reads the edge, as a clamped texture of its own would,
// not a neighbour. A page left empty is kept for the pictures that come
// next, and deleted at the end of a frame in which it took none: a game
// that makes and deletes small images every frame reuses its pages instead
// of asking the driver for new ones.

#include "ShelfPacker.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tarn {

struct Color;

class ImageAtlas {
public:
    // Pages are at most this many texels square (less when the driver's largest texture is smaller).
    static constexpr int pageSize = 1024;
    // Pictures with a longer side keep only their own texture.
    static constexpr int largestSide = 256;

    // Where a picture lies: its top-left texel in a page.
    struct Slot {
        const Texture* page;
        int x;
        int y;
        int width;
        int height;
    };

    ImageAtlas() = default;
    ImageAtlas(const ImageAtlas&) = delete;
    ImageAtlas& operator=(const ImageAtlas&) = delete;

    // Stores a picture (null pixels: transparent black). None when a side is
    // not positive or above largestSide, or the driver has no memory for a page.
    std::optional<Slot> Add(int width, int height, const std::uint8_t* pixels);
    // Writes a texel of the picture, and its copies in the border.
    void SetPixel(const Slot& slot, int x, int y, const Color& color);
    // Frees the slot. Queued draws that use the slot must be drawn first.
    void Remove(const Slot& slot);
    // Deletes the pages that are empty and took no picture since the last
    // call; called once a frame.
    void ReleaseIdlePages();
    // Pages held, empty ones included.
    std::size_t GetPageCount() const { return pages.size(); }

private:
    struct Page {
        std::unique_ptr<Texture> texture;
        ShelfPacker packer;
        bool tookPicture = true;  // since the last ReleaseIdlePages
    };

    Page* FindPage(const Texture* texture);

    std::vector<Page> pages;
};

}  // namespace Tarn
