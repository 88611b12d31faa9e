// Packing rectangles into a square page: no overlaps, space comes back.

#include "ShelfPacker.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Tarn::ShelfPacker;

struct Placed {
    ShelfPacker::Position at;
    int width;
    int height;
};

// Rectangles are half open, so ones that only touch do not overlap. For example, a at x 0 with
// width 10 and b at x 10 give 10 < 10, which is false.
bool Overlap(const Placed& a, const Placed& b)
{
    return a.at.x < b.at.x + b.width && b.at.x < a.at.x + a.width && a.at.y < b.at.y + b.height &&
           b.at.y < a.at.y + a.height;
}

// Random sizes placed and freed in random order: every placement lies in the
// page and overlaps nothing still placed, and the page ends empty.
TEST(ShelfPackerTest, PlacementsNeverOverlap)
{
    constexpr int size = 256;
    ShelfPacker packer(size);
    // The fixed seed of 7 makes every run place and free the same sequence.
    std::mt19937 random(7);
    std::vector<Placed> placed;
    int refused = 0;
    for (int step = 0; step < 4000; ++step) {
        // Roughly one step in three frees a random placement when there is one; the other steps
        // request sizes from 1 to 40.
        if (!placed.empty() && random() % 3 == 0) {
            const std::size_t victim = random() % placed.size();
            packer.Free(placed[victim].at, placed[victim].width, placed[victim].height);
            placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(victim));
            continue;
        }
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        const auto at = packer.Allocate(width, height);
        if (!at) {
            ++refused;
            continue;
        }
        const Placed next{*at, width, height};
        // Each placement must lie wholly inside the 256 page and clear every rectangle still
        // placed.
        ASSERT_TRUE(at->x >= 0 && at->y >= 0 && at->x + width <= size && at->y + height <= size) << step;
        for (const Placed& other : placed) ASSERT_FALSE(Overlap(next, other)) << step;
        placed.push_back(next);
    }
    EXPECT_GT(refused, 0) << "the page filled up at some point";
    // Freeing everything still placed must return the page to empty.
    for (const Placed& p : placed) packer.Free(p.at, p.width, p.height);
    EXPECT_TRUE(packer.IsEmpty());
}

TEST(ShelfPackerTest, FreedSpaceIsReused)
{
    ShelfPacker packer(64);
    // Fill the page with 16 x 16 squares, free two neighbours, then place a 32 x 16.
    std::vector<ShelfPacker::Position> squares;
    while (const auto at = packer.Allocate(16, 16)) squares.push_back(*at);
    // A 64 page holds a 4 x 4 grid of 16 squares and then nothing more, not even a 32 x 16.
    ASSERT_EQ(squares.size(), 16u);
    EXPECT_FALSE(packer.Allocate(32, 16));
    packer.Free(squares[5], 16, 16);
    packer.Free(squares[6], 16, 16);
    // Freeing squares 5 and 6 opens a 32-wide gap, and the wide request lands at the first of
    // them.
    const auto wide = packer.Allocate(32, 16);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x, squares[5].x);
    EXPECT_EQ(wide->y, squares[5].y);
}

TEST(ShelfPackerTest, RefusesWhatCannotFit)
{
    ShelfPacker packer(64);
    // Zero and negative sides, and sides of 65 that exceed the page, are refused. A full 64 x 64
    // fits, and then there is no room left for even 1 x 1.
    for (const auto& [width, height] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {65, 1}, {1, 65}})
        EXPECT_FALSE(packer.Allocate(width, height)) << width << " x " << height;
    EXPECT_TRUE(packer.Allocate(64, 64));
    EXPECT_FALSE(packer.Allocate(1, 1));
}

}  // namespace
