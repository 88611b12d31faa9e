#pragma once
// Places rectangles in a square, shelf by shelf: a shelf is a band of rows
// as tall as the first rectangle put on it, and later rectangles go on the
// lowest-waste shelf that has room. Freed spans are merged and reused, and
// emptied shelves at the bottom are given back. No OpenGL: the caller owns
// whatever the rectangles stand for.

#include <optional>
#include <vector>

namespace Tarn {

class ShelfPacker {
public:
    explicit ShelfPacker(int size);

    struct Position {
        int x;
        int y;
    };

    // A free place for a width x height rectangle; none when it does not fit
    // or the sides are not positive.
    std::optional<Position> Allocate(int width, int height);
    // Gives back a rectangle Allocate placed at position with these sides.
    void Free(Position position, int width, int height);
    bool IsEmpty() const { return shelves.empty(); }

private:
    struct Span {
        int x;
        int width;
    };
    struct Shelf {
        int y;
        int height;
        // Sorted by x, never touching each other.
        std::vector<Span> free;
    };

    std::optional<Position> TakeFrom(Shelf& shelf, int width);

    int size;
    std::vector<Shelf> shelves;
};

}  // namespace Tarn
