/*
 * Cuts a strip picture into glyphs. FindCells splits the columns into runs that are not the
 * separator colour, and PlaceCells packs the first runs on a square atlas through GlyphRows.
 * CutStripFont retries with a doubled side until the runs fit, then copies each run's pixels and
 * builds its Glyph record in a local StripFont that reaches out only on success.
 */
#include "StripFont.h"

#include "GlyphRows.h"

#include <algorithm>
#include <cstring>

namespace Tarn {

namespace {

struct Cell {
    int x;
    int width;
};

// The first maxCells runs of columns that are not separators; count tells
// how many runs the whole strip has.
std::vector<Cell> FindCells(const std::uint8_t* rgba, int width, int height, int maxCells, int& count)
{
    // Pointer to pixel (x, y) in tightly packed RGBA rows; the size_t cast makes y * width a
    // size_t product rather than an int one.
    const auto pixel = [&](int x, int y) { return rgba + (static_cast<std::size_t>(y) * width + x) * 4; };
    const std::uint8_t* separator = pixel(0, 0);
    std::vector<Cell> cells;
    count = 0;
    bool inCell = false;
    for (int x = 0; x < width; ++x) {
        bool isSeparator = true;
        // The scan of a column stops at the first pixel that differs from the top-left colour in
        // any of the four channels.
        for (int y = 0; y < height && isSeparator; ++y) isSeparator = std::memcmp(pixel(x, y), separator, 4) == 0;
        if (isSeparator) {
            inCell = false;
            continue;
        }
        if (!inCell) {
            ++count;
            // Runs past maxCells are still counted, so count covers the whole strip, but they get
            // no cell; with maxCells 0, cells stays empty while count may be positive.
            if (count <= maxCells) cells.push_back({x, 0});
        }
        inCell = true;
        if (count <= maxCells) ++cells.back().width;
    }
    return cells;
}

// Places the cells in rows on a side x side atlas; false when they do not all fit.
bool PlaceCells(const std::vector<Cell>& cells, int height, int side, std::vector<GlyphRows::Position>& places)
{
    places.clear();
    GlyphRows rows(side, 1);
    for (const Cell& cell : cells) {
        const std::optional<GlyphRows::Position> at = rows.Place(cell.width, height);
        // One glyph that does not fit rejects this side; the caller then tries a doubled one.
        if (!at) return false;
        places.push_back(*at);
    }
    return true;
}

}  // namespace

bool CutStripFont(const std::uint8_t* rgba, int width, int height, int maxGlyphs, int largestSide, StripFont& out,
                  const char*& failure)
{
    if (rgba == nullptr || width <= 0 || height <= 0) {
        failure = "the picture is empty";
        return false;
    }
    int count = 0;
    const std::vector<Cell> cells = FindCells(rgba, width, height, std::max(maxGlyphs, 0), count);
    if (cells.empty()) {
        failure = count == 0 ? "no glyphs: every column has the colour of the top-left pixel, the separator"
                             : "no glyphs asked for";
        return false;
    }
    // Doubling from 64 until the glyphs fit: a few steps at most.
    std::vector<GlyphRows::Position> places;
    int side = 64;
    for (;;) {
        if (side <= largestSide && PlaceCells(cells, height, side, places)) break;
        // With largestSide 256, sides 64, 128 and 256 are tried, then 256 > 128 ends the loop; a
        // largestSide below 64 fails at once.
        if (side > largestSide / 2) {
            failure = "the glyphs do not fit in the largest texture";
            return false;
        }
        side *= 2;
    }

    StripFont font;
    font.atlasSize = side;
    font.stripGlyphs = count;
    font.height = height;
    // Zeroed, so every texel outside a copied glyph is transparent.
    font.atlas.assign(static_cast<std::size_t>(side) * side * 4, 0);
    const float scale = static_cast<float>(side);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const GlyphRows::Position at = places[i];
        for (int y = 0; y < height; ++y)
            std::memcpy(&font.atlas[(static_cast<std::size_t>(at.y + y) * side + at.x) * 4],
                        rgba + (static_cast<std::size_t>(y) * width + cell.x) * 4,
                        static_cast<std::size_t>(cell.width) * 4);
        Glyph g;
        g.x = at.x;
        g.y = at.y;
        g.width = cell.width;
        g.height = height;
        // A glyph at x 16 with width 8 on a 64 atlas spans s from 0.25 to 0.375.
        g.s0 = static_cast<float>(at.x) / scale;
        g.t0 = static_cast<float>(at.y) / scale;
        g.s1 = static_cast<float>(at.x + cell.width) / scale;
        g.t1 = static_cast<float>(at.y + height) / scale;
        g.offsetX = 0;
        g.offsetY = -height;
        g.advance = cell.width;
        font.glyphs.push_back(g);
    }
    // out is written only here, so every failure above leaves it untouched.
    out = std::move(font);
    return true;
}

}  // namespace Tarn
