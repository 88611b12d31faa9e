/*
 * Holds what layout needs of a font: glyph records for the codes firstChar onward, records for
 * other codes sorted by code, and a TrueType face's glyph indices and advances. Advances and
 * indices of codes past the Latin range are looked up through a small cache of 256 slots.
 */
#include "GlyphTable.h"

#include "FontBaker.h"

namespace Tarn {

void GlyphTable::SetLatin(std::vector<Glyph> glyphs)
{
    // Resized to charCount, so every code in range has a record; the added ones are all zero.
    glyphs.resize(charCount);
    latin = std::move(glyphs);
}

void GlyphTable::SetOthers(std::vector<std::pair<char32_t, Glyph>> glyphs)
{
    // A stable sort followed by unique keeps the first record listed for a repeated code.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    glyphs.erase(
        std::unique(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        glyphs.end());
    others = std::move(glyphs);
}

void GlyphTable::SetFace(const FontFace* newFace)
{
    face = newFace;
    // The cache is emptied because its indices and advances belong to the old face.
    remembered = {};
    for (int i = 0; i < charCount; ++i) latinGlyphIndices[i] = face != nullptr ? face->GlyphIndex(firstChar + i) : 0;
}

void GlyphTable::SetLineMetrics(unsigned newLineHeight, unsigned newBaseline)
{
    lineHeight = newLineHeight;
    baseline = newBaseline;
}

const Glyph* GlyphTable::FindOther(char32_t code) const
{
    const auto found =
        std::lower_bound(others.begin(), others.end(), code,
                         [](const std::pair<char32_t, Glyph>& entry, char32_t c) { return entry.first < c; });
    return found != others.end() && found->first == code ? &found->second : nullptr;
}

const GlyphTable::Remembered& GlyphTable::Remember(char32_t code) const
{
    // One slot per low byte: 0x141 and 0x241 share slot 0x41, and the later lookup replaces the
    // earlier.
    Remembered& entry = remembered[code & 0xff];
    if (entry.code != code) {
        entry.code = code;
        entry.glyph = face->GlyphIndex(code);
        entry.advance = face->Advance(entry.glyph);
    }
    return entry;
}

int GlyphTable::FaceAdvance(char32_t code) const { return face != nullptr ? Remember(code).advance : 0; }

std::uint32_t GlyphTable::GlyphIndexOf(char32_t code) const
{
    // The subtraction wraps for codes below firstChar, giving a huge index that skips the Latin
    // table; those codes then get 0.
    const char32_t index = code - firstChar;
    if (index < charCount) return latinGlyphIndices[index];
    return face != nullptr && code >= firstChar ? Remember(code).glyph : 0;
}

int GlyphTable::FaceKerning(char32_t left, char32_t right) const
{
    if (!face->HasKerning()) return 0;
    return face->Kerning(GlyphIndexOf(left), GlyphIndexOf(right));
}

}  // namespace Tarn
