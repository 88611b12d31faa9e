#include "Font.h"

#include "DefaultFontData.h"
#include "FontBaker.h"
#include "GLContext.h"
#include "TextCursor.h"

#include <map>

namespace Tarn {

bool Font::LoadFromMemory(const std::uint8_t* data, int size, int pixelSize)
{
    if (data == nullptr || size < 0) return false;
    BakedFont baked;
    if (!BakeFont(data, static_cast<std::size_t>(size), pixelSize, firstChar, charCount, baked)) return false;
    glyphs = std::move(baked.glyphs);
    lineHeight = static_cast<unsigned>(pixelSize);
    baseline = baked.baseline;
    Upload(baked.atlasSize, baked.atlasSize, baked.atlas.data(), TexelFormat::Alpha, true);
    return true;
}

bool Font::LoadBuiltIn(int pixelSize)
{
    return LoadFromMemory(defaultFontData, static_cast<int>(defaultFontSize), pixelSize);
}

const Glyph& Font::GetGlyph(unsigned code) const
{
    const unsigned index = code - static_cast<unsigned>(firstChar);
    return index < glyphs.size() ? glyphs[index] : missingGlyph;
}

namespace {

// The platform may free every texture when its last window is gone; a lease
// of its own keeps the atlas alive across windows.
class BuiltInFont : GLObjectsLease {
public:
    explicit BuiltInFont(int pixelSize) { font.LoadBuiltIn(pixelSize); }
    Font font;
};

}  // namespace

const Font& Font::GetDefault() { return GetBuiltIn(32); }

const Font& Font::GetBuiltIn(int pixelSize)
{
    // Never destroyed: the last OpenGL context may be gone before static
    // destructors run; the driver frees the atlases with it.
    static auto* const baked = new std::map<int, const BuiltInFont*>();
    const BuiltInFont*& font = (*baked)[pixelSize];
    if (font == nullptr) font = new BuiltInFont(pixelSize);
    return font->font;
}

int Font::MeasureWidth(std::wstring_view text) const
{
    TextCursor cursor(text, *this);
    while (cursor.Next()) {}
    return cursor.GetMaxWidth();
}

int Font::MeasureHeight(std::wstring_view text) const
{
    TextCursor cursor(text, *this);
    while (cursor.Next()) {}
    return cursor.GetLineY();
}

}  // namespace Tarn
