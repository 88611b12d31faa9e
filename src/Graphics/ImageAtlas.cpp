/*
 * Packs small pictures into shared page textures. Add asks each page's ShelfPacker in turn for
 * room for the picture plus its border, opens a new page when none fits, and uploads the bordered
 * picture there. SetPixel writes through to the page, including the border texels beside edge
 * pixels, and Remove returns the bordered area to its packer. Each page records whether it took a
 * picture since the last ReleaseIdlePages, which deletes only pages that are both empty and
 * untouched.
 */
#include "ImageAtlas.h"

#include "Color.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

// Add, SetPixel and Remove all offset by this amount, so a slot's x and y point at the picture's
// own top-left texel, not the border's.
constexpr int border = 1;

int PageSide()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // With a driver limit of 512, pages are 512 square rather than pageSize.
    return std::min(ImageAtlas::pageSize, static_cast<int>(largest));
}

// The picture with its edge texels repeated once all around.
std::vector<std::uint8_t> Bordered(int width, int height, const std::uint8_t* pixels)
{
    const int outerWidth = width + 2 * border;
    const int outerHeight = height + 2 * border;
    // Zero-filled, so null pixels give transparent black, border included.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(outerWidth) * outerHeight * 4, 0);
    if (pixels == nullptr) return texels;
    for (int y = 0; y < outerHeight; ++y) {
        // Clamping repeats the first and last rows: for a height of 3, outer rows 0 to 4 read
        // source rows 0, 0, 1, 2, 2.
        const int sourceY = std::clamp(y - border, 0, height - 1);
        const std::uint8_t* row = pixels + static_cast<std::size_t>(sourceY) * width * 4;
        std::uint8_t* out = texels.data() + static_cast<std::size_t>(y) * outerWidth * 4;
        // Each outer row is the left edge texel, then the whole source row, then the right edge
        // texel.
        std::memcpy(out, row, 4);
        std::memcpy(out + 4, row, static_cast<std::size_t>(width) * 4);
        std::memcpy(out + (outerWidth - 1) * 4, row + (width - 1) * 4, 4);
    }
    return texels;
}

}  // namespace

ImageAtlas::Page* ImageAtlas::FindPage(const Texture* texture)
{
    const auto found =
        std::find_if(pages.begin(), pages.end(), [&](const Page& page) { return page.texture.get() == texture; });
    return found != pages.end() ? &*found : nullptr;
}

std::optional<ImageAtlas::Slot> ImageAtlas::Add(int width, int height, const std::uint8_t* pixels)
{
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) return std::nullopt;
    const int outerWidth = width + 2 * border;
    const int outerHeight = height + 2 * border;
    Page* page = nullptr;
    std::optional<ShelfPacker::Position> place;
    for (Page& candidate : pages) {
        // First fit over pages in order; place keeps the position from the page that accepted the
        // picture.
        place = candidate.packer.Allocate(outerWidth, outerHeight);
        if (place) {
            page = &candidate;
            break;
        }
    }
    if (page == nullptr) {
        const int side = PageSide();
        auto texture = std::make_unique<Texture>();
        // A page smaller than the bordered picture, or one the driver cannot allocate, ends the
        // call with no slot and no page added.
        if (side < outerWidth || side < outerHeight || !texture->Upload(side, side, nullptr, TexelFormat::Rgba, false))
            return std::nullopt;
        page = &pages.emplace_back(Page{std::move(texture), ShelfPacker(side)});
        place = page->packer.Allocate(outerWidth, outerHeight);
    }
    // Marked even if the picture is removed again this frame, so ReleaseIdlePages keeps the page
    // for reuse.
    page->tookPicture = true;
    page->texture->SetPixels(place->x, place->y, outerWidth, outerHeight, Bordered(width, height, pixels).data());
    return Slot{page->texture.get(), place->x + border, place->y + border, width, height};
}

void ImageAtlas::SetPixel(const Slot& slot, int x, int y, const Color& color)
{
    if (x < 0 || y < 0 || x >= slot.width || y >= slot.height) return;
    Page* page = FindPage(slot.page);
    if (page == nullptr) return;
    // A texel on the picture's edge also fills the border texels beside it.
    const int left = x == 0 ? -border : x;
    const int right = x == slot.width - 1 ? x + border : x;
    const int top = y == 0 ? -border : y;
    const int bottom = y == slot.height - 1 ? y + border : y;
    const int blockWidth = right - left + 1;
    const int blockHeight = bottom - top + 1;
    std::uint8_t block[9 * 4];
    for (int i = 0; i < blockWidth * blockHeight; ++i) {
        block[i * 4] = color.r;
        block[i * 4 + 1] = color.g;
        block[i * 4 + 2] = color.b;
        block[i * 4 + 3] = color.a;
    }
    page->texture->SetPixels(slot.x + left, slot.y + top, blockWidth, blockHeight, block);
}

void ImageAtlas::Remove(const Slot& slot)
{
    Page* page = FindPage(slot.page);
    if (page == nullptr) return;
    // Frees the bordered area Add allocated, recovered from the slot by stepping back one border.
    page->packer.Free({slot.x - border, slot.y - border}, slot.width + 2 * border, slot.height + 2 * border);
}

void ImageAtlas::ReleaseIdlePages()
{
    // Removes only pages that took no picture since the last call and hold none now; the
    // unique_ptr releases the page's Texture.
    std::erase_if(pages, [](const Page& page) { return !page.tookPicture && page.packer.IsEmpty(); });
    // Reset so that the next call judges only what happens from now on.
    for (Page& page : pages) page.tookPicture = false;
}

}  // namespace Tarn
