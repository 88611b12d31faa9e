// libFuzzer target: arbitrary bytes as a TrueType file, baked at a pixel size
// taken from the first byte, then opened to bake characters past Latin-1 one
// at a time, as texts ask for them, with the kerning between them. A refusal
// is fine; reading outside the buffer, crashing or recursing without end is not.

#include "FontBaker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int pixelSize = data[0] % 80;
    // An exact-size copy, so a read one byte past the end is caught.
    const std::vector<std::uint8_t> font(data + 1, data + size);
    Tarn::BakedFont baked;
    if (Tarn::BakeFont(font.data(), font.size(), pixelSize, 32, 224, baked)) {
        if (baked.glyphs.size() != 224) __builtin_trap();
        for (const Tarn::Glyph& g : baked.glyphs)
            if (g.x < 0 || g.y < 0 || g.x + g.width > baked.atlasSize || g.y + g.height > baked.atlasSize)
                __builtin_trap();
    }

    // The characters asked for come from the input's last bytes, three a
    // code (up to U+1FFFFF: past the end of Unicode too).
    Tarn::FontFace face;
    if (!face.Open(font.data(), font.size(), pixelSize)) return 0;
    Tarn::GlyphBitmap bitmap;
    std::uint32_t previous = 0;
    const std::size_t tail = std::min<std::size_t>(size, 48);
    for (std::size_t i = size - tail; i + 3 <= size; i += 3) {
        const char32_t code = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x1f) << 16;
        const std::uint32_t glyph = face.GlyphIndex(code);
        if (glyph != 0 && glyph >= face.GetGlyphCount()) __builtin_trap();
        (void)face.Advance(glyph);
        (void)face.Kerning(previous, glyph);
        previous = glyph;
        if (face.Rasterise(glyph, 1020, bitmap)) {
            if (bitmap.width < 0 || bitmap.height < 0 || bitmap.width > 1020 || bitmap.height > 1020) __builtin_trap();
            if (bitmap.coverage.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) __builtin_trap();
        }
    }
    return 0;
}
