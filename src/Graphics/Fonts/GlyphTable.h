#pragma once
// What laying out text needs of a font, whatever made it: the glyph record
// of each character it holds ready, how far each character moves the pen,
// the kerning between two characters, the line height and the baseline.
// A TrueType font holds the codes 32 to 255 ready and measures the others
// through its face; a bitmap font holds the characters its strip lists.
// Pure: no OpenGL, so text layout can be tested and fuzzed alone.

#include "Glyph.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tarn {

class FontFace;

class GlyphTable {
public:
    static constexpr int firstChar = 32;
    static constexpr int charCount = 224;

    // The glyphs of the codes 32 to 255, the glyph of code 32 + i at index i
    // (fewer leave the rest empty, more are ignored).
    void SetLatin(std::vector<Glyph> glyphs);
    // Glyphs of codes past 255 (a bitmap font's); the first of a code is kept.
    void SetOthers(std::vector<std::pair<char32_t, Glyph>> glyphs);
    // Where codes the table lacks are measured, and kerning read (a
    // TrueType font's face, which must outlive the table); null: nowhere.
    void SetFace(const FontFace* face);
    void SetLineMetrics(unsigned lineHeight, unsigned baseline);
    // Kerning between two characters applies only while on (off at first).
    void SetKerning(bool on) { kerning = on; }
    bool IsKerning() const { return kerning; }
    const FontFace* GetFace() const { return face; }

    // The glyph record of a character the table holds; null otherwise.
    const Glyph* Find(char32_t code) const
    {
        const char32_t index = code - firstChar;
        if (index < latin.size()) return &latin[index];
        return others.empty() ? nullptr : FindOther(code);
    }

    // The pen movement of a character that is neither a line feed nor a tab
    // (TextCursor handles those): its glyph's advance; 0 for control codes
    // and characters the font has no glyph for.
    int Advance(char32_t code) const
    {
        if (const Glyph* glyph = Find(code)) return glyph->advance;
        return code < firstChar ? 0 : FaceAdvance(code);
    }

    // Pixels added between two characters that follow each other on a line:
    // the font's kerning of the pair while kerning is on; 0 otherwise, and
    // for control codes (line feeds and tabs included).
    int Kerning(char32_t left, char32_t right) const
    {
        if (!kerning || face == nullptr || left < firstChar || right < firstChar) return 0;
        return FaceKerning(left, right);
    }

    // The face's glyph for a character (0 without a face): from the table for
    // the codes 32 to 255, remembered for the last characters past them.
    std::uint32_t GlyphIndexOf(char32_t code) const;

    unsigned GetLineHeight() const { return lineHeight; }
    // The first line's baseline lies this far below the text's top.
    unsigned GetBaseline() const { return baseline; }

private:
    const Glyph* FindOther(char32_t code) const;
    int FaceAdvance(char32_t code) const;
    int FaceKerning(char32_t left, char32_t right) const;

    // What the face said of a character past 255: a text asks for the same
    // few characters again and again, and each answer costs two searches
    // of the font's tables. One entry per low byte of the code.
    struct Remembered {
        char32_t code = 0;  // 0: nothing yet (such codes are never asked for)
        std::uint32_t glyph = 0;
        int advance = 0;
    };
    const Remembered& Remember(char32_t code) const;

    std::vector<Glyph> latin;
    std::vector<std::pair<char32_t, Glyph>> others;  // sorted by code
    const FontFace* face = nullptr;
    std::array<std::uint32_t, charCount> latinGlyphIndices{};
    mutable std::array<Remembered, 256> remembered{};
    unsigned lineHeight = 0;
    unsigned baseline = 0;
    bool kerning = false;
};

}  // namespace Tarn
