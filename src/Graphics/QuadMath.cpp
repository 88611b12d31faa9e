/*
 * Computes the four vertices of each textured quad. Corner positions come either from a draw
 * position with rotation and scale, or from corners the caller gives. Texture coordinates come
 * from a source rectangle, measured against the storage size and the picture's offset within it.
 * ImageCorners or ExactImageCorners place an image, then MakeFreeQuad writes the positions and
 * SetSourceCoords fills in u and v. WholePixelMagnification and ChooseSampling inspect finished
 * corners to decide whether a quad may sample the nearest texel or a shared copy. None of the
 * functions keeps state between calls.
 */
#include "QuadMath.h"

#include "Saturate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tarn {

namespace {

// Source rectangle coordinates are taken as unsigned 32-bit numbers, so a
// negative x or y lands far outside 0...1 (where clamped sampling repeats the edge).
float Coordinate(int position, int size)
{
    // Example: position 32 in storage 64 texels wide gives 0.5.
    return static_cast<float>(static_cast<std::uint32_t>(position)) / static_cast<float>(size);
}

void Corner(Vertex& vertex, int x, int y, float u, float v, Color color) { vertex = {x, y, u, v, color}; }

}  // namespace

int SourceWidth(const TextureSize& texture, const Rect& source)
{
    return source.width != 0 ? source.width : texture.width;
}

int SourceHeight(const TextureSize& texture, const Rect& source)
{
    return source.height != 0 ? source.height : texture.height;
}

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 RotationMatrix(double angle)
{
    const auto a = static_cast<float>(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Column-major, so the first column (c, s) is where the x axis goes: x' = c·x − s·y and y' =
    // s·x + c·y.
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 ScaleMatrix(float sx, float sy) { return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // a[k * 4 + row] is the given row of a's column k, so result = a × b, and a vector
            // multiplied by the result goes through b first, then a.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    return result;
}

void SetSourceCoords(const TextureSize& texture, const Rect& source, Vertex quad[4])
{
    // Offsets and positions add up as unsigned numbers, like the coordinates themselves.
    const auto add = [](int a, int b) {
        return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    const int left = add(texture.offsetX, source.x);
    const int top = add(texture.offsetY, source.y);
    const float s0 = Coordinate(left, texture.textureWidth);
    const float t0 = Coordinate(top, texture.textureHeight);
    const float s1 = Coordinate(add(left, SourceWidth(texture, source)), texture.textureWidth);
    const float t1 = Coordinate(add(top, SourceHeight(texture, source)), texture.textureHeight);
    // Corners run clockwise from the top-left, so 0 and 3 take s0 and 2 and 3 take t1. Example: a
    // whole 100x50 picture stored 128x64 at offset 0 gets s and t from 0 to 0.78125, and the
    // margin is never sampled.
    const float u[4] = {s0, s1, s1, s0};
    const float v[4] = {t0, t0, t1, t1};
    for (int i = 0; i < 4; ++i) {
        quad[i].u = u[i];
        quad[i].v = v[i];
    }
}

int WholePixelMagnification(const int corners[8], int sourceWidth, int sourceHeight)
{
    // Corner i is (corners[2i], corners[2i + 1]); 0 and 3 share the left edge, 0 and 1 the top.
    if (corners[0] != corners[6] || corners[2] != corners[4] || corners[1] != corners[3] || corners[5] != corners[7])
        return 0;
    // Pixels per texel along one side, 0 when not a whole number in range.
    const auto whole = [](std::int64_t span, int size) -> int {
        // A mirrored side has a negative span, and the remainder test still holds for it, since
        // -64 % 32 is 0.
        if (size <= 0 || span == 0 || span % size != 0) return 0;
        const std::int64_t factor = span < 0 ? -span / size : span / size;
        return factor <= maxMagnification ? static_cast<int>(factor) : 0;
    };
    // Differences are taken in 64 bits, so corners at the ends of the int range cannot overflow.
    // Example: x from 10 to 74 over 32 texels gives 2, y from 5 to 37 over 32 texels gives 1, and
    // the result is 2.
    const int across = whole(std::int64_t(corners[2]) - corners[0], sourceWidth);
    const int down = whole(std::int64_t(corners[7]) - corners[1], sourceHeight);
    return across != 0 && down != 0 ? std::max(across, down) : 0;
}

bool CentresAreExact(const TextureSize& texture)
{
    constexpr int largest = 4096;
    return texture.textureWidth <= largest && texture.textureHeight <= largest;
}

namespace {

// A source rectangle of this size wholly inside the picture. Outside it, a
// shared copy would show its neighbours where the own texture repeats its
// edge, and coordinates far beyond 0...1 (negative positions read as
// unsigned) are too coarse to land on texel centres.
bool InsidePicture(const TextureSize& picture, const Rect& source, int width, int height)
{
    // The sums are in 64 bits, so a rectangle near the int maximum cannot wrap back into range.
    return source.x >= 0 && source.y >= 0 && width > 0 && height > 0 &&
           std::int64_t(source.x) + width <= picture.width && std::int64_t(source.y) + height <= picture.height;
}

}  // namespace

Sampling ChooseSampling(const TextureSize& texture, const int corners[8], const Rect& source,
                        const SamplingOptions& options)
{
    const int width = SourceWidth(texture, source);
    const int height = SourceHeight(texture, source);
    const int magnification = WholePixelMagnification(corners, width, height);
    // Nearest-texel sampling shows what the picture's filter shows.
    const bool nearestIsExact = options.shortcuts && magnification != 0 && (magnification == 1 || !options.smooth);
    const bool inside = InsidePicture(texture, source, width, height);
    // Example: a smooth picture drawn one texel per pixel, inside its picture and with a shared
    // copy, samples the copy at the nearest texel; drawn at 2x it fails nearestIsExact and falls
    // through.
    if (options.hasSharedCopy && nearestIsExact && inside) return {true, false};
    // A non-smooth picture always gets false here. A smooth one loses filtering only when the
    // nearest texel is exact, the rectangle is inside and storage is at most 4096 on each side.
    return {false, options.smooth && !(nearestIsExact && inside && CentresAreExact(texture))};
}

void ImageCorners(const TextureSize& texture, int x, int y, const Rect& source, const Matrix4& scale,
                  const Matrix4& rotation, int corners[8])
{
    const int w = SourceWidth(texture, source);
    const int h = SourceHeight(texture, source);
    // Integer halves. Example: for w = 5, hw is 2 and the offsets run from -2 to 3, so an
    // unscaled, unrotated image at x = 10 spans 10 to 15.
    const int hw = w / 2;
    const int hh = h / 2;
    const Matrix4 m = Multiply(scale, rotation);
    // The anchor is the centre after scaling, so an unrotated image keeps its top-left at (x, y)
    // whatever the scale: for w = 4 and scale 2, x spans x to x + 8.
    const int ax = SaturatingSum(x, SaturatingInt(static_cast<float>(hw) * scale[0]));
    const int ay = SaturatingSum(y, SaturatingInt(static_cast<float>(hh) * scale[5]));
    const int offsets[4][2] = {{-hw, -hh}, {w - hw, -hh}, {w - hw, h - hh}, {-hw, h - hh}};
    for (int i = 0; i < 4; ++i) {
        const auto cx = static_cast<float>(offsets[i][0]);
        const auto cy = static_cast<float>(offsets[i][1]);
        const float px = m[0] * cx + m[4] * cy + m[12];
        const float py = m[1] * cx + m[5] * cy + m[13];
        // Each offset is cut to an int on its own, then added to the anchor with saturation, so
        // corners stop at the int range instead of wrapping.
        corners[2 * i] = SaturatingSum(ax, SaturatingInt(px));
        corners[2 * i + 1] = SaturatingSum(ay, SaturatingInt(py));
    }
}

void ExactImageCorners(const TextureSize& texture, int x, int y, const Rect& source, const Matrix4& scale,
                       const Matrix4& rotation, const Vec2* origin, Vec2 corners[4])
{
    const int w = SourceWidth(texture, source);
    const int h = SourceHeight(texture, source);
    const Matrix4 m = Multiply(scale, rotation);
    // The pivot (the picture's point that rotation and scale keep in place) lands on the anchor.
    Vec2 pivot{double(w / 2), double(h / 2)};
    // Without an origin this matches ImageCorners but stays fractional. With one, the origin point
    // maps to (x, y) itself.
    Vec2 anchor{x + pivot.x * scale[0], y + pivot.y * scale[5]};
    if (origin != nullptr) {
        pivot = *origin;
        anchor = {double(x), double(y)};
    }
    const double local[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    for (int i = 0; i < 4; ++i) {
        const double cx = local[i][0] - pivot.x;
        const double cy = local[i][1] - pivot.y;
        // m[12] and m[13] add any translation in the matrices; those built by ScaleMatrix and
        // RotationMatrix have none.
        corners[i] = {anchor.x + m[0] * cx + m[4] * cy + m[12], anchor.y + m[1] * cx + m[5] * cy + m[13]};
    }
}

void MakeImageQuad(const TextureSize& texture, int x, int y, const Rect& source, Color color, const Matrix4& scale,
                   const Matrix4& rotation, Vertex out[4])
{
    int corners[8];
    ImageCorners(texture, x, y, source, scale, rotation, corners);
    MakeFreeQuad(texture, corners, source, color, out);
}

void MakeFreeQuad(const TextureSize& texture, const int corners[8], const Rect& source, Color color, Vertex out[4])
{
    // u and v are written as 0 here and then replaced by SetSourceCoords.
    for (int i = 0; i < 4; ++i) Corner(out[i], corners[2 * i], corners[2 * i + 1], 0, 0, color);
    SetSourceCoords(texture, source, out);
}

void MakeParallaxQuad(const TextureSize& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                      Color color, Vertex out[4])
{
    const auto w = static_cast<float>(texture.width);
    const auto h = static_cast<float>(texture.height);
    // Measured in picture size and free to run past 0...1 so the picture repeats. Example: a
    // 320-wide quad over a 64-wide picture with offsetX 16 gives s from -0.25 to 4.75, five
    // repeats shifted 16 pixels right.
    const float s0 = -static_cast<float>(offsetX) / w;
    const float t0 = -static_cast<float>(offsetY) / h;
    const float s1 = static_cast<float>(width) / w - static_cast<float>(offsetX) / w;
    const float t1 = static_cast<float>(height) / h - static_cast<float>(offsetY) / h;
    // The far edges saturate, so a huge width stops at the int maximum.
    const int right = SaturatingSum(x, width);
    const int bottom = SaturatingSum(y, height);
    Corner(out[0], x, y, s0, t0, color);
    Corner(out[1], right, y, s1, t0, color);
    Corner(out[2], right, bottom, s1, t1, color);
    Corner(out[3], x, bottom, s0, t1, color);
}

void MakeTransitionQuad(const TextureSize& texture, int width, int height, Vertex out[4])
{
    // Ratios of picture size to storage size keep the power-of-two margin off screen.
    const float smax = static_cast<float>(texture.width) / static_cast<float>(texture.textureWidth);
    const float tmax = static_cast<float>(texture.height) / static_cast<float>(texture.textureHeight);
    const Color white;
    Corner(out[0], 0, 0, 0, 0, white);
    Corner(out[1], width, 0, smax, 0, white);
    Corner(out[2], width, height, smax, tmax, white);
    Corner(out[3], 0, height, 0, tmax, white);
}

}  // namespace Tarn
