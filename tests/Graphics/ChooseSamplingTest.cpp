/*
 * Checks ChooseSampling, which decides whether a quad reads the shared copy and whether it filters
 * smoothly. It takes the texture's picture and storage size, the quad's four on-screen corners, a
 * source rectangle and the options. A table of cases runs through it. Upright quads that show
 * texels one to one, or magnified by whole numbers when sampling nearest, take the shared copy.
 * Smooth magnification, turned or slanted quads, sources that cross the picture's edges and
 * storage too large for exact texel centres use the texture's own storage instead. CentresAreExact
 * is also tested on its own at the 4096 boundary.
 */
#include "QuadMath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tarn;

// The upright quad showing a width x height source at (10, 20), each texel
// covering across x down pixels; a negative count mirrors that side.
struct Corners {
    Corners(int width, int height, int across, int down)
    {
        // Corners run top-left, top-right, bottom-right, bottom-left. Corners(32, 16, 2, 2) gives
        // 10,20 / 74,20 / 74,52 / 10,52, and an across of -1 puts the right edge at -22, left of
        // the left one.
        const int left = 10, top = 20, right = left + width * across, bottom = top + height * down;
        const int xy[8] = {left, top, right, top, right, bottom, left, bottom};
        for (int i = 0; i < 8; ++i) at[i] = xy[i];
    }
    int at[8];
};

TEST(ChooseSamplingTest, SharedCopyOrOwnTextureSmoothOrNearest)
{
    const TextureSize small{32, 16, 32, 16};
    // A 5000-texel-wide picture held in 8192 texels of storage, past the 4096 that CentresAreExact
    // allows.
    const TextureSize huge{5000, 16, 8192, 16};
    // The 32 x 16 quad turned a quarter: its top edge runs 32 pixels down and its side 16 pixels
    // to the left.
    const int turned[8] = {10, 20, 10, 52, -6, 52, -6, 20};
    const int slanted[8] = {10, 20, 42, 21, 42, 37, 10, 36};
    struct Case {
        std::string what;
        TextureSize texture;
        const int* corners;
        Rect source;
        SamplingOptions options;
        Sampling expected;
    };
    const Corners oneToOne(32, 16, 1, 1), twice(32, 16, 2, 2), mirrored(32, 16, -1, 1), tall(32, 16, 1, 3);
    // One step past maxMagnification in both directions, which the table expects to use neither
    // the shared copy nor smoothing.
    const Corners tooLarge(32, 16, maxMagnification + 1, maxMagnification + 1), part(8, 8, 1, 1);
    const Corners hugeOneToOne(5000, 16, 1, 1), partTwice(8, 8, 2, 2);
    // options: {smooth, hasSharedCopy, shortcuts}; expected: {fromSharedCopy, smooth}
    const Case cases[] = {
        {"one to one, smooth, shared", small, oneToOne.at, {}, {true, true, true}, {true, false}},
        {"one to one, nearest, shared", small, oneToOne.at, {}, {false, true, true}, {true, false}},
        {"one to one, smooth, own only", small, oneToOne.at, {}, {true, false, true}, {false, false}},
        {"one to one, shortcuts off", small, oneToOne.at, {}, {true, true, false}, {false, true}},
        {"one to one, nearest, shortcuts off", small, oneToOne.at, {}, {false, true, false}, {false, false}},
        {"mirrored", small, mirrored.at, {}, {true, true, true}, {true, false}},
        {"twice, smooth: linear filtering shows between texels",
         small,
         twice.at,
         {},
         {true, true, true},
         {false, true}},
        {"twice, nearest", small, twice.at, {}, {false, true, true}, {true, false}},
        {"once across, three times down, nearest", small, tall.at, {}, {false, true, true}, {true, false}},
        {"once across, three times down, smooth", small, tall.at, {}, {true, true, true}, {false, true}},
        {"beyond the largest magnification", small, tooLarge.at, {}, {false, true, true}, {false, false}},
        {"turned a quarter", small, turned, {}, {true, true, true}, {false, true}},
        {"slanted", small, slanted, {}, {true, true, true}, {false, true}},
        {"a source rectangle inside", small, part.at, {8, 4, 8, 8}, {true, true, true}, {true, false}},
        {"a source rectangle inside, twice, nearest",
         small,
         partTwice.at,
         {24, 8, 8, 8},
         {false, true, true},
         {true, false}},
        {"a source rectangle left of the picture", small, part.at, {-1, 4, 8, 8}, {true, true, true}, {false, true}},
        {"a source rectangle past the right edge", small, part.at, {25, 4, 8, 8}, {true, true, true}, {false, true}},
        {"a source rectangle past the bottom", small, part.at, {0, 9, 8, 8}, {true, true, true}, {false, true}},
        {"huge storage, smooth: texel centres are not exact",
         huge,
         hugeOneToOne.at,
         {},
         {true, false, true},
         {false, true}},
        {"huge storage, nearest", huge, hugeOneToOne.at, {}, {false, false, true}, {false, false}},
    };
    for (const Case& c : cases) {
        const Sampling chosen = ChooseSampling(c.texture, c.corners, c.source, c.options);
        EXPECT_EQ(chosen.fromSharedCopy, c.expected.fromSharedCopy) << c.what;
        EXPECT_EQ(chosen.smooth, c.expected.smooth) << c.what;
    }
}

TEST(ChooseSamplingTest, TexelCentresAreExactUpTo4096TexelsOfStorage)
{
    EXPECT_TRUE(CentresAreExact({4096, 4096, 4096, 4096}));
    // Storage 4097 texels wide fails, even though the picture is only 4000.
    EXPECT_FALSE(CentresAreExact({4000, 1, 4097, 1}));
    EXPECT_FALSE(CentresAreExact({1, 4000, 1, 8192}));
}

}  // namespace
