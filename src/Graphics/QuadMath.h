#pragma once
// The vertex arithmetic of the textured quads, apart from OpenGL so it can
// be tested exactly: positions are whole pixels cut toward zero, texture
// coordinates come from the storage size so a power-of-two margin is never
// shown. Positions past the int range stop at its ends (NaN gives 0), so
// any scale, rotation or position a script passes is defined.

#include "Affine2D.h"
#include "Color.h"
#include "Vertex.h"

#include <array>

namespace Tarn {

// A 4x4 matrix in OpenGL's column-major order.
using Matrix4 = std::array<float, 16>;

Matrix4 IdentityMatrix();
// Rotation by angle radians (rounded to single precision first); positive
// turns clockwise on screen, since y grows downwards.
Matrix4 RotationMatrix(double angle);
Matrix4 ScaleMatrix(float sx, float sy);
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

// What the arithmetic needs of a texture: picture and storage sizes, and
// where the picture's top-left texel lies in the storage.
struct TextureSize {
    int width;
    int height;
    int textureWidth;
    int textureHeight;
    int offsetX = 0;
    int offsetY = 0;
};

// The size of a source rectangle: width or height 0 stands for the picture's.
int SourceWidth(const TextureSize& texture, const Rect& source);
int SourceHeight(const TextureSize& texture, const Rect& source);

// The corners, clockwise from the one that gets the source's top-left, of an
// image (or its source rectangle; width or height 0 means the whole picture)
// with its top-left corner at (x, y), turned about its centre by rotation and
// then stretched by scale.
void ImageCorners(const TextureSize& texture, int x, int y, const Rect& source, const Matrix4& scale,
                  const Matrix4& rotation, int corners[8]);
// The same corners before any is cut to a whole pixel; or, given an origin,
// with the point origin of the drawn part (in its pixels from its top-left
// corner) at (x, y), turned by rotation and stretched by scale about it.
void ExactImageCorners(const TextureSize& texture, int x, int y, const Rect& source, const Matrix4& scale,
                       const Matrix4& rotation, const Vec2* origin, Vec2 corners[4]);
// The image quad at those corners.
void MakeImageQuad(const TextureSize& texture, int x, int y, const Rect& source, Color color, const Matrix4& scale,
                   const Matrix4& rotation, Vertex out[4]);
// The source rectangle on a free quadrilateral, corners clockwise from the
// one that gets the source's top-left.
void MakeFreeQuad(const TextureSize& texture, const int corners[8], const Rect& source, Color color, Vertex out[4]);
// Sets the texture coordinates of an image or free quad to the source
// rectangle (width or height 0: the whole picture).
void SetSourceCoords(const TextureSize& texture, const Rect& source, Vertex quad[4]);
// How many whole pixels each texel of the source rectangle covers, when a
// quad at these corners (as for MakeFreeQuad) shows it upright or mirrored with each texel covering
// 1 to maxMagnification whole pixels across and down (the larger of the two
// counts); 0 otherwise. Texel boundaries then keep well away from pixel
// centres: the quad samples the same texels, with the same weights, wherever
// the picture lies in its texture, and at one texel per pixel linear
// filtering samples texel centres only, as nearest-texel sampling does.
int WholePixelMagnification(const int corners[8], int sourceWidth, int sourceHeight);
constexpr int maxMagnification = 16;

// Storage small enough that interpolated coordinates stay well within the
// driver's filtering precision of texel centres; beyond it, linear filtering
// at one texel per pixel may mix in a trace of a neighbour.
bool CentresAreExact(const TextureSize& texture);

// What a draw samples.
struct Sampling {
    bool fromSharedCopy = false;  // the picture's copy in a shared page, at the nearest texel
    bool smooth = false;          // otherwise its own texture: linearly filtered, or the nearest texel
};
// What the choice knows of a picture beside its size.
struct SamplingOptions {
    bool smooth = false;  // the picture's own filter
    bool hasSharedCopy = false;
    bool shortcuts = true;  // off: the own texture with the own filter, always
};
// The drawing shortcuts, which change no pixel. A quad at these corners (as
// for MakeFreeQuad) showing the source rectangle of a picture (texture: its
// own) whole pixels per texel, where the nearest texel shows what the
// picture's filter shows (one pixel per texel, or a picture that samples the
// nearest texel anyway), with the rectangle wholly inside the picture, draws
// from the shared copy; without one, from the own texture at the nearest
// texel when its centres are exact. Every other draw samples the own texture
// with the picture's own filter.
Sampling ChooseSampling(const TextureSize& texture, const int corners[8], const Rect& source,
                        const SamplingOptions& options);

// The picture repeated over a rectangle, shifted right and down by the offsets.
void MakeParallaxQuad(const TextureSize& texture, int x, int y, int width, int height, int offsetX, int offsetY,
                      Color color, Vertex out[4]);
// The picture stretched over a whole window, opaque white.
void MakeTransitionQuad(const TextureSize& texture, int width, int height, Vertex out[4]);

}  // namespace Tarn
