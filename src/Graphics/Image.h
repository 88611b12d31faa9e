#pragma once
// An RGBA picture in a texture; no copy of its pixels stays in main memory.
// A small picture may also have a copy in a shared page of an ImageAtlas, so
// that draws which sample it exactly as its own texture would can be batched
// with other images.

#include "Color.h"
#include "ImageAtlas.h"
#include "Opacity.h"
#include "Texture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tarn {

class Image : public Texture {
public:
    // Without an atlas the picture has only its own texture.
    explicit Image(ImageAtlas* atlas = nullptr);
    ~Image() override;

    // Decodes an encoded picture file (PNG, JPEG, BMP, TGA, GIF, ...). Refuses
    // pictures larger than the driver's largest texture or than
    // DecodedPicture::pixelBudget before decoding them. On failure writes the
    // reason to std::cerr and returns false.
    bool LoadFromMemory(const std::uint8_t* data, int size);
    // Storage for a width x height picture, contents transparent black; false
    // for sizes the driver cannot hold or cannot allocate.
    bool Create(int width, int height);
    // Writes the texel in the picture's own texture and in its shared copy.
    void SetPixel(int x, int y, const Color& color) override;
    // The colour of the picture's pixel (x, y), which must lie inside it. The
    // first read copies every texel from the driver; later reads use the
    // copy until ForgetPixels.
    Color GetPixel(int x, int y) const;
    // The texels changed other than through SetPixel (drawn into): the next
    // read copies them again.
    void ForgetPixels();
    // Drawn into as a target: the pixels are no longer followed.
    void DrawnInto();
    // Every texel a draw can sample is opaque: the picture's own pixels are
    // (as far as followed), and its storage holds no transparent margin.
    bool IsOpaque() const
    {
        return opacity.IsOpaque() && GetTextureWidth() == GetWidth() && GetTextureHeight() == GetHeight();
    }

    // The copy in a shared page, or null.
    const ImageAtlas::Slot* GetSharedCopy() const { return sharedCopy ? &*sharedCopy : nullptr; }
    // Frees the shared copy; draws use the picture's own texture from then on.
    void DropSharedCopy();

private:
    // Stores the picture just uploaded in the atlas too, when it is small enough.
    void Share(const std::uint8_t* pixels);

    ImageAtlas* atlas;
    std::optional<ImageAtlas::Slot> sharedCopy;
    // The texels as last read; its storage is kept for the next read.
    mutable std::vector<std::uint8_t> readCopy;
    mutable bool readCopyValid = false;
    Opacity opacity;
};

}  // namespace Tarn
