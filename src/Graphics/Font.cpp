#include "Font.h"

#include "DefaultFontData.h"
#include "StripFont.h"
#include "TextCursor.h"

#include <SFML/Window/GlResource.hpp>

#include <map>

namespace Tarn {

namespace {

// What a character the font cannot draw places: nothing, no room.
const Glyph noGlyph;

}  // namespace

Font::Font() = default;

// The cache refers to this texture: it goes first.
Font::~Font() { cache.reset(); }

bool Font::LoadFromMemory(const std::uint8_t* data, int size, int pixelSize)
{
    return Load(data, size, pixelSize, true);
}

bool Font::LoadBuiltIn(int pixelSize)
{
    return Load(defaultFontData, static_cast<int>(defaultFontSize), pixelSize, false);
}

bool Font::Load(const std::uint8_t* data, int size, int pixelSize, bool copyData)
{
    if (data == nullptr || size < 0) return false;
    const auto bytes = static_cast<std::size_t>(size);
    BakedFont baked;
    if (!BakeFont(data, bytes, pixelSize, GlyphTable::firstChar, GlyphTable::charCount, baked)) return false;
    // The face reads the file whenever a glyph is baked later.
    std::vector<std::uint8_t> copy;
    if (copyData) copy.assign(data, data + bytes);
    auto newFace = std::make_unique<FontFace>();
    if (!newFace->Open(copyData ? copy.data() : data, bytes, pixelSize)) return false;

    cache.reset();
    fileData = std::move(copy);  // the buffer moves with it: the face still reads it
    face = std::move(newFace);
    table.SetLatin(std::move(baked.glyphs));
    table.SetOthers({});
    table.SetFace(face.get());
    table.SetLineMetrics(static_cast<unsigned>(pixelSize), baked.baseline);
    Upload(baked.atlasSize, baked.atlasSize, baked.atlas.data(), TexelFormat::Alpha, true);
    cache = std::make_unique<GlyphCache>(*this, baked.atlasSize, baked.usedRows);
    return true;
}

bool Font::LoadStrip(const StripFont& strip, std::wstring_view characters)
{
    if (!Upload(strip.atlasSize, strip.atlasSize, strip.atlas.data(), TexelFormat::Rgba, false)) return false;
    std::vector<Glyph> latin(GlyphTable::charCount);
    std::vector<bool> listed(GlyphTable::charCount, false);
    std::vector<std::pair<char32_t, Glyph>> others;
    long long widths = 0;
    long long used = 0;
    const std::size_t count = std::min(characters.size(), strip.glyphs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<char32_t>(characters[i]);
        const Glyph& glyph = strip.glyphs[i];
        if (code < GlyphTable::firstChar) continue;
        if (code < GlyphTable::firstChar + GlyphTable::charCount) {
            const std::size_t index = code - GlyphTable::firstChar;
            if (listed[index]) continue;
            listed[index] = true;
            latin[index] = glyph;
        } else {
            others.emplace_back(code, glyph);
        }
        widths += glyph.advance;
        ++used;
    }
    if (!listed[0] && used > 0) latin[0].advance = static_cast<int>(widths / used);

    cache.reset();
    face.reset();
    fileData.clear();
    table.SetFace(nullptr);
    table.SetLatin(std::move(latin));
    table.SetOthers(std::move(others));
    table.SetLineMetrics(static_cast<unsigned>(strip.height), static_cast<unsigned>(strip.height));
    return true;
}

Glyph Font::GetGlyph(unsigned code) const
{
    if (const Glyph* glyph = table.Find(code)) return *glyph;
    Glyph advanceOnly;
    advanceOnly.advance = table.Advance(code);
    return advanceOnly;
}

const Glyph* Font::PlaceGlyph(char32_t code) const
{
    if (const Glyph* glyph = table.Find(code)) return glyph;
    if (!cache || code < GlyphTable::firstChar) return &noGlyph;
    return cache->Find(table.GlyphIndexOf(code), *face);
}

void Font::DropBakedGlyphs() const
{
    if (cache) cache->Clear();
}

const Texture& Font::GetPage(int page) const { return cache ? cache->GetPage(page) : *this; }

namespace {

// SFML frees its shared OpenGL context, and with it every texture, when its
// last window is gone; being a resource of its own keeps the atlas alive
// across windows.
class BuiltInFont : sf::GlResource {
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
    TextCursor cursor(text, table);
    while (cursor.Next()) {}
    return cursor.GetMaxWidth();
}

int Font::MeasureHeight(std::wstring_view text) const
{
    TextCursor cursor(text, table);
    while (cursor.Next()) {}
    return cursor.GetLineY();
}

}  // namespace Tarn
