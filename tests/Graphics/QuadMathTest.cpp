#include "QuadMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using namespace Tarn;

std::vector<int> Positions(const Vertex quad[4])
{
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        positions.push_back(quad[i].x);
        positions.push_back(quad[i].y);
    }
    return positions;
}

const Color white;

TEST(QuadMathTest, PlainImageAtItsCorner)
{
    Vertex quad[4];
    MakeImageQuad({10, 6, 16, 8}, 100, 50, {}, white, IdentityMatrix(), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{100, 50, 110, 50, 110, 56, 100, 56}));
    // The storage is larger than the picture: the margin is never sampled.
    EXPECT_FLOAT_EQ(quad[2].u, 10.0f / 16);
    EXPECT_FLOAT_EQ(quad[2].v, 6.0f / 8);
    EXPECT_FLOAT_EQ(quad[0].u, 0.0f);
}

TEST(QuadMathTest, QuarterTurnAboutTheIntegerCentre)
{
    Vertex quad[4];
    MakeImageQuad({10, 6, 10, 6}, 0, 0, {}, white, IdentityMatrix(), RotationMatrix(1.5707963267948966), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{8, -2, 7, 8, 2, 8, 3, -2}));
    // An odd width turns about the point hw = 2 pixels right of x. The float
    // sine of pi is -8.7e-8, so offsets of 2 come out as 1.9999998 and are cut to 1.
    MakeImageQuad({5, 5, 8, 8}, 0, 0, {}, white, IdentityMatrix(), RotationMatrix(3.141592653589793), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{3, 4, -1, 3, 0, -1, 4, 0}));
}

TEST(QuadMathTest, ScaleStretchesAndMirrors)
{
    Vertex quad[4];
    MakeImageQuad({10, 6, 16, 8}, 100, 50, {}, white, ScaleMatrix(2, 2), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{100, 50, 120, 50, 120, 62, 100, 62}));
    MakeImageQuad({10, 6, 16, 8}, 100, 50, {}, white, ScaleMatrix(-1, 1), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{100, 50, 90, 50, 90, 56, 100, 56}));
    MakeImageQuad({10, 6, 16, 8}, 100, 50, {}, white, ScaleMatrix(0, 0), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{100, 50, 100, 50, 100, 50, 100, 50}));
    // Scale after rotation: the turned picture is stretched along the screen axes.
    MakeImageQuad({10, 6, 10, 6}, 0, 0, {}, white, ScaleMatrix(2, 1), RotationMatrix(1.5707963267948966), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{16, -2, 15, 8, 4, 8, 5, -2}));
}

// Exact corners, rounded as transformed drawing rounds them.
std::vector<int> ExactPositions(const TextureSize& texture, int x, int y, const Matrix4& scale, const Matrix4& rotation,
                                const Vec2* origin)
{
    Vec2 corners[4];
    ExactImageCorners(texture, x, y, {}, scale, rotation, origin, corners);
    std::vector<int> positions;
    for (const Vec2 c : corners) positions.insert(positions.end(), {PixelCoordinate(c.x), PixelCoordinate(c.y)});
    return positions;
}

TEST(QuadMathTest, ExactCornersAgreeWithWholePixelOnesWhereNothingIsCut)
{
    const TextureSize picture{10, 6, 16, 8};
    const Matrix4 scales[] = {IdentityMatrix(), ScaleMatrix(2, 2), ScaleMatrix(-1, 3), ScaleMatrix(0, 0)};
    for (const Matrix4& scale : scales) {
        Vertex quad[4];
        MakeImageQuad(picture, 100, 50, {}, white, scale, IdentityMatrix(), quad);
        EXPECT_EQ(ExactPositions(picture, 100, 50, scale, IdentityMatrix(), nullptr), Positions(quad)) << scale[0];
    }
    // Turned, the whole-pixel corners are cut toward zero; the exact ones are not.
    EXPECT_EQ(ExactPositions({10, 6, 10, 6}, 0, 0, IdentityMatrix(), RotationMatrix(1.5707963267948966), nullptr),
              (std::vector<int>{8, -2, 8, 8, 2, 8, 2, -2}));
}

TEST(QuadMathTest, OriginLandsAtTheDrawPositionAndIsThePivot)
{
    const TextureSize picture{10, 6, 16, 8};
    const Vec2 topLeft{0, 0}, centre{5, 3}, bottomRight{10, 6}, outside{-4, 2};
    // Unturned: the picture is shifted so that the origin is at (100, 50).
    EXPECT_EQ(ExactPositions(picture, 100, 50, IdentityMatrix(), IdentityMatrix(), &topLeft),
              (std::vector<int>{100, 50, 110, 50, 110, 56, 100, 56}));
    EXPECT_EQ(ExactPositions(picture, 100, 50, IdentityMatrix(), IdentityMatrix(), &centre),
              (std::vector<int>{95, 47, 105, 47, 105, 53, 95, 53}));
    EXPECT_EQ(ExactPositions(picture, 100, 50, IdentityMatrix(), IdentityMatrix(), &bottomRight),
              (std::vector<int>{90, 44, 100, 44, 100, 50, 90, 50}));
    EXPECT_EQ(ExactPositions(picture, 100, 50, IdentityMatrix(), IdentityMatrix(), &outside),
              (std::vector<int>{104, 48, 114, 48, 114, 54, 104, 54}));
    // A quarter turn about the top-left corner swings the picture below and left of it.
    EXPECT_EQ(ExactPositions(picture, 100, 50, IdentityMatrix(), RotationMatrix(1.5707963267948966), &topLeft),
              (std::vector<int>{100, 50, 100, 60, 94, 60, 94, 50}));
    // Scaled about the centre: it grows in every direction from (100, 50).
    EXPECT_EQ(ExactPositions(picture, 100, 50, ScaleMatrix(2, 2), IdentityMatrix(), &centre),
              (std::vector<int>{90, 44, 110, 44, 110, 56, 90, 56}));
    // Mirrored about the origin.
    EXPECT_EQ(ExactPositions(picture, 100, 50, ScaleMatrix(-1, 1), IdentityMatrix(), &topLeft),
              (std::vector<int>{100, 50, 90, 50, 90, 56, 100, 56}));
}

TEST(QuadMathTest, SourceRectangles)
{
    Vertex quad[4];
    MakeImageQuad({64, 16, 64, 16}, 0, 0, {16, 0, 16, 16}, white, IdentityMatrix(), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{0, 0, 16, 0, 16, 16, 0, 16}));
    EXPECT_FLOAT_EQ(quad[0].u, 0.25f);
    EXPECT_FLOAT_EQ(quad[1].u, 0.5f);
    // Zero width or height stands for the whole picture side.
    MakeImageQuad({64, 16, 64, 16}, 0, 0, {16, 0, 0, 8}, white, IdentityMatrix(), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{0, 0, 64, 0, 64, 8, 0, 8}));
    // Negative coordinates are read as unsigned 32-bit numbers.
    MakeImageQuad({64, 16, 64, 16}, 0, 0, {-16, 0, 8, 8}, white, IdentityMatrix(), IdentityMatrix(), quad);
    EXPECT_FLOAT_EQ(quad[0].u, 4294967280.0f / 64);
    EXPECT_FLOAT_EQ(quad[1].u, 4294967288.0f / 64);
}

TEST(QuadMathTest, PictureOffsetInItsTexture)
{
    Vertex quad[4];
    // A 10 x 6 picture whose top-left texel is (100, 200) of a 1024 x 512 texture.
    const TextureSize shared{10, 6, 1024, 512, 100, 200};
    MakeImageQuad(shared, 0, 0, {2, 1, 4, 3}, white, IdentityMatrix(), IdentityMatrix(), quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{0, 0, 4, 0, 4, 3, 0, 3}));
    EXPECT_FLOAT_EQ(quad[0].u, 102.0f / 1024);
    EXPECT_FLOAT_EQ(quad[2].u, 106.0f / 1024);
    EXPECT_FLOAT_EQ(quad[0].v, 201.0f / 512);
    EXPECT_FLOAT_EQ(quad[2].v, 204.0f / 512);
}

// Which quads show every texel as a block of whole pixels, upright or mirrored.
TEST(QuadMathTest, WholePixelQuads)
{
    const struct {
        float sx, sy;
        double angle;
        int magnification;
    } cases[] = {
        {1, 1, 0, 1},    {2, 3, 0, 3},    {-1, 1, 0, 1}, {16, -16, 0, 16},     {17, 1, 0, 0},
        {1.5f, 1, 0, 0}, {0.5f, 1, 0, 0}, {0, 1, 0, 0},  {1, 1, 1.5707963, 0}, {1, 1, 0.3, 0},
    };
    for (const auto& c : cases) {
        int corners[8];
        ImageCorners({10, 6, 10, 6}, 50, 50, {}, ScaleMatrix(c.sx, c.sy), RotationMatrix(c.angle), corners);
        EXPECT_EQ(WholePixelMagnification(corners, 10, 6), c.magnification)
            << c.sx << " x " << c.sy << " turned " << c.angle;
    }
    // Free quads: an upright rectangle twice the source's size, and a slanted one.
    const int upright[8] = {0, 0, 20, 0, 20, 12, 0, 12}, slanted[8] = {0, 0, 20, 1, 20, 12, 0, 12};
    EXPECT_EQ(WholePixelMagnification(upright, 10, 6), 2);
    EXPECT_EQ(WholePixelMagnification(slanted, 10, 6), 0);
    // Ends of the int range do not overflow the span.
    const int huge[8] = {INT_MIN, 0, INT_MAX, 0, INT_MAX, 6, INT_MIN, 6};
    EXPECT_EQ(WholePixelMagnification(huge, 10, 6), 0);
}

TEST(QuadMathTest, FreeQuadCorners)
{
    Vertex quad[4];
    const int corners[8] = {1, 2, 30, 4, 25, 40, 3, 35};
    MakeFreeQuad({32, 32, 32, 32}, corners, {0, 0, 16, 32}, white, quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>(corners, corners + 8)));
    const float u[4] = {0, 0.5f, 0.5f, 0}, v[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[i].u, u[i]) << i;
        EXPECT_FLOAT_EQ(quad[i].v, v[i]) << i;
    }
}

TEST(QuadMathTest, ParallaxWrapsByWholePictures)
{
    Vertex shifted[4], plain[4];
    MakeParallaxQuad({16, 8, 16, 8}, 10, 20, 64, 32, 16, 8, white, shifted);
    MakeParallaxQuad({16, 8, 16, 8}, 10, 20, 64, 32, 0, 0, white, plain);
    EXPECT_EQ(Positions(shifted), (std::vector<int>{10, 20, 74, 20, 74, 52, 10, 52}));
    for (int i = 0; i < 4; ++i) {
        // A whole picture of offset moves the coordinates by exactly one repetition.
        EXPECT_FLOAT_EQ(shifted[i].u + 1.0f, plain[i].u);
        EXPECT_FLOAT_EQ(shifted[i].v + 1.0f, plain[i].v);
    }
    EXPECT_FLOAT_EQ(plain[1].u, 4.0f);
}

TEST(QuadMathTest, TransitionCoversTheWindowOpaque)
{
    Vertex quad[4];
    MakeTransitionQuad({100, 50, 128, 64}, 800, 600, quad);
    EXPECT_EQ(Positions(quad), (std::vector<int>{0, 0, 800, 0, 800, 600, 0, 600}));
    EXPECT_FLOAT_EQ(quad[2].u, 100.0f / 128);
    EXPECT_FLOAT_EQ(quad[2].v, 50.0f / 64);
    EXPECT_EQ(quad[0].color.a, 255);
}

}  // namespace
