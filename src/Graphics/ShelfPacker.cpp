/*
 * Allocate first looks for an existing shelf that is tall enough, not too tall, and has a wide
 * enough free span; only otherwise does it open a new shelf below the last one. Free finds the
 * shelf by its y, puts the span back in x order and merges it with touching spans. Shelves lie top
 * to bottom in push order, which the new-shelf top and the trimming in Free rely on.
 */
#include "ShelfPacker.h"

#include <algorithm>

namespace Tarn {

ShelfPacker::ShelfPacker(int size) : size(size) {}

std::optional<ShelfPacker::Position> ShelfPacker::TakeFrom(Shelf& shelf, int width)
{
    for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
        if (span->width < width) continue;
        const Position position{span->x, shelf.y};
        span->x += width;
        span->width -= width;
        // The function returns at once, so erasing the span the loop iterator points at does no
        // harm.
        if (span->width == 0) shelf.free.erase(span);
        return position;
    }
    return std::nullopt;
}

std::optional<ShelfPacker::Position> ShelfPacker::Allocate(int width, int height)
{
    if (width <= 0 || height <= 0 || width > size || height > size) return std::nullopt;
    // The shelf wasting the fewest rows; a shelf more than twice as tall as
    // the rectangle would waste most of its band, unless it is wholly free.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves) {
        if (shelf.height < height) continue;
        const bool wholeShelfFree = shelf.free.size() == 1 && shelf.free.front().width == size;
        // For example, a rectangle 10 rows tall skips a 24-row shelf that is partly used, but may
        // take a 24-row shelf that is wholly free.
        if (shelf.height > 2 * height && !wholeShelfFree) continue;
        const bool hasRoom =
            std::any_of(shelf.free.begin(), shelf.free.end(), [&](const Span& span) { return span.width >= width; });
        if (hasRoom && (best == nullptr || shelf.height < best->height)) best = &shelf;
    }
    if (best != nullptr) return TakeFrom(*best, width);

    // A new shelf starts just below the last one: a last shelf at y 32 that is 16 tall puts the
    // next at 48, so with size 64 a rectangle 20 tall gets nothing.
    const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (height > size - top) return std::nullopt;
    shelves.push_back({top, height, {{0, size}}});
    return TakeFrom(shelves.back(), width);
}

void ShelfPacker::Free(Position position, int width, int height)
{
    const auto shelf = std::find_if(shelves.begin(), shelves.end(),
                                    [&](const Shelf& s) { return s.y == position.y && s.height >= height; });
    if (shelf == shelves.end()) return;
    auto& spans = shelf->free;
    auto next =
        std::lower_bound(spans.begin(), spans.end(), position.x, [](const Span& span, int x) { return span.x < x; });
    // The lower_bound keeps the spans sorted by x, which the merges below assume.
    next = spans.insert(next, {position.x, width});
    // Merge with the neighbours it touches.
    if (next + 1 != spans.end() && next->x + next->width == (next + 1)->x) {
        next->width += (next + 1)->width;
        spans.erase(next + 1);
    }
    if (next != spans.begin() && (next - 1)->x + (next - 1)->width == next->x) {
        (next - 1)->width += next->width;
        spans.erase(next);
    }
    // Wholly free shelves at the bottom give their rows back.
    while (!shelves.empty() && shelves.back().free.size() == 1 && shelves.back().free.front().width == size)
        shelves.pop_back();
}

}  // namespace Tarn
