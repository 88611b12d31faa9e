/*
 * Implements the less trivial arithmetic of Affine2D, the rounding of transformed positions to
 * whole pixels, and TransformStack's fixed-size save and restore.
 */
#include "Affine2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tarn {

bool Affine2D::IsFinite() const
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
}

// The determinant is the area scale, and its square root a length scale. A uniform scale by 3
// gives 3, and a mirror image counts as positive.
double Affine2D::LengthScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

double Affine2D::LargestScale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }

bool Affine2D::Invert(Affine2D& inverse) const
{
    const double determinant = a * d - b * c;
    const double reciprocal = 1 / determinant;
    // One test catches both a zero determinant and one so small that its reciprocal overflows to
    // infinity.
    if (determinant == 0 || !std::isfinite(reciprocal)) return false;
    Affine2D result{d * reciprocal, -b * reciprocal, -c * reciprocal, a * reciprocal, 0, 0};
    // The inverse translation is the inverse linear part applied to the original translation,
    // negated.
    result.tx = -(result.a * tx + result.c * ty);
    result.ty = -(result.b * tx + result.d * ty);
    if (!result.IsFinite()) return false;
    inverse = result;
    return true;
}

Affine2D Affine2D::Then(const Affine2D& after) const
{
    // Points go through this transform first, then after. Translation(5, 0).Then(Scaling(2, 2))
    // maps (0, 0) to (10, 0).
    return {after.a * a + after.c * b,
            after.b * a + after.d * b,
            after.a * c + after.c * d,
            after.b * c + after.d * d,
            after.a * tx + after.c * ty + after.tx,
            after.b * tx + after.d * ty + after.ty};
}

Affine2D Affine2D::Rotation(double angle)
{
    const double cosine = std::cos(angle), sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
}

int PixelCoordinate(double value)
{
    const double rounded = std::floor(value + 0.5);
    // Only NaN compares unequal to itself.
    if (!(rounded == rounded)) return 0;
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

bool TransformStack::Push()
{
    // At maxDepth the push is refused and current is left as it is.
    if (depth == maxDepth) return false;
    saved[depth++] = current;
    return true;
}

bool TransformStack::Pop()
{
    if (depth == 0) return false;
    current = saved[--depth];
    return true;
}

void TransformStack::Reset()
{
    current = Affine2D();
    depth = 0;
}

}  // namespace Tarn
