/*
 * Keeps an Image's texture, its optional atlas copy, its opacity record and a lazily read copy of
 * its texels consistent. Loading or creating a picture uploads it through Texture, then mirrors it
 * into an atlas slot when the picture fills its storage exactly. SetPixel writes all four places
 * at once. Drawing into the image cannot be followed, so DrawnInto only invalidates the read copy
 * and the opacity record.
 */
#include "Image.h"

#include "DecodedPicture.h"

#include <GL/gl.h>

#include <iostream>

namespace Tarn {

namespace {

int LargestTextureSide()
{
    GLint largest = 0;
    // A current OpenGL context is needed, since this queries the driver on each call.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest;
}

}  // namespace

Image::Image(ImageAtlas* atlas) : atlas(atlas) {}

Image::~Image() { DropSharedCopy(); }

void Image::DropSharedCopy()
{
    // The slot goes back to the atlas before the optional is cleared; after this GetSharedCopy
    // returns null.
    if (sharedCopy) atlas->Remove(*sharedCopy);
    sharedCopy.reset();
}

void Image::Share(const std::uint8_t* pixels)
{
    // Any earlier slot is released first, so a reload never holds two copies.
    DropSharedCopy();
    // The copy's border repeats the edge like a clamped texture, which a
    // power-of-two storage with its transparent margin does not do.
    if (atlas != nullptr && GetTextureWidth() == GetWidth() && GetTextureHeight() == GetHeight())
        sharedCopy = atlas->Add(GetWidth(), GetHeight(), pixels);
}

bool Image::LoadFromMemory(const std::uint8_t* data, int size)
{
    // Invalidated first, so the next GetPixel rereads the driver whatever this load does.
    ForgetPixels();
    const DecodedPicture picture(data, size, LargestTextureSide());
    if (!picture.IsValid()) {
        std::cerr << picture.GetFailureReason() << std::endl;
        return false;
    }
    if (!Upload(picture.GetWidth(), picture.GetHeight(), picture.GetPixels(), TexelFormat::Rgba, true)) {
        // On failure the old slot still shows the previous picture, so it is dropped too.
        DropSharedCopy();
        return false;
    }
    opacity.Reset(GetWidth(), GetHeight(), picture.GetPixels());
    Share(picture.GetPixels());
    return true;
}

bool Image::Create(int width, int height)
{
    ForgetPixels();
    const int largest = LargestTextureSide();
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    if (!Upload(width, height, nullptr, TexelFormat::Rgba, true)) {
        DropSharedCopy();
        return false;
    }
    // Defined contents: transparent black rather than whatever the driver left.
    ClearStorage();
    opacity.Reset(GetWidth(), GetHeight(), nullptr);
    Share(nullptr);
    return true;
}

void Image::SetPixel(int x, int y, const Color& color)
{
    Texture::SetPixel(x, y, color);
    if (sharedCopy) atlas->SetPixel(*sharedCopy, x, y, color);
    if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight()) opacity.Set(x, y, color.a);
    if (readCopyValid && x >= 0 && y >= 0 && x < GetTextureWidth() && y < GetTextureHeight()) {
        // Rows are texture-wide, not picture-wide: in a texture 64 texels wide, (3, 2) starts at
        // byte (2 * 64 + 3) * 4 = 524.
        std::uint8_t* texel = &readCopy[(static_cast<std::size_t>(y) * GetTextureWidth() + x) * 4];
        texel[0] = color.r;
        texel[1] = color.g;
        texel[2] = color.b;
        texel[3] = color.a;
    }
}

Color Image::GetPixel(int x, int y) const
{
    if (!readCopyValid) {
        ReadTexels(readCopy);
        readCopyValid = true;
    }
    // If the read left the copy empty, this gives transparent black instead of indexing it.
    if (readCopy.empty()) return {0, 0, 0, 0};
    const std::uint8_t* texel = &readCopy[(static_cast<std::size_t>(y) * GetTextureWidth() + x) * 4];
    return {texel[0], texel[1], texel[2], texel[3]};
}

void Image::ForgetPixels() { readCopyValid = false; }

void Image::DrawnInto()
{
    ForgetPixels();
    // Opacity stays lost until the next LoadFromMemory or Create resets it.
    opacity.Forget();
}

}  // namespace Tarn
