#include "GlyphRows.h"

#include <algorithm>

namespace Tarn {

GlyphRows::GlyphRows(int side, int firstRow) : side(side), y(firstRow), bottom(firstRow) {}

std::optional<GlyphRows::Position> GlyphRows::Place(int width, int height)
{
    if (width < 0 || height < 0) return std::nullopt;
    // In 64 bits: a side near the int range must not wrap past the test.
    const auto fits = [this](long long end) { return end < side; };
    int atX = x;
    int atY = y;
    if (!fits(static_cast<long long>(atX) + width + 1)) atY = bottom, atX = 1;
    if (!fits(static_cast<long long>(atY) + height + 1) || !fits(1LL + width + 1)) return std::nullopt;
    x = atX + width + 1;
    y = atY;
    bottom = std::max(bottom, atY + height + 1);
    return Position{atX, atY};
}

}  // namespace Tarn
