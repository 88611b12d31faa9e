#pragma once
// The coordinate transform of drawing: a 2 x 3 affine matrix that maps a
// point drawn by the script to window (or target image) pixels, and the
// stack scripts push and pop it on. Pure arithmetic in doubles, applied to
// vertices on the CPU, so a change of transform never ends a batch.

#include <array>

namespace Tarn {

struct Vec2 {
    double x = 0;
    double y = 0;
};

// (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct Affine2D {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Only moves points: sizes and directions stay as drawn.
    bool IsTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // Every element is a finite number.
    bool IsFinite() const;
    // How much the transform enlarges lengths on average (the square root
    // of the area scale): what a line width is multiplied by.
    double LengthScale() const;
    // How much it enlarges lengths along the axis it stretches most (at
    // least): how much finer a curve must be cut.
    double LargestScale() const;
    // The transform that undoes this one; false, leaving inverse alone,
    // when this one squashes the plane onto a line or a point.
    bool Invert(Affine2D& inverse) const;

    // This transform applied after the other: points go through other first.
    Affine2D Then(const Affine2D& after) const;

    static Affine2D Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Radians, clockwise on screen (y grows downwards).
    static Affine2D Rotation(double angle);
    static Affine2D Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// A transformed position's pixel: the nearest whole number, halves upwards
// (so points that differ by whole pixels round alike), stopping at the ends
// of the int range; NaN gives 0.
int PixelCoordinate(double value);

// The current transform and the saved ones beneath it: a fixed number of
// levels, so pushing allocates nothing and a runaway loop stops at the limit.
class TransformStack {
public:
    static constexpr int maxDepth = 64;

    const Affine2D& Current() const { return current; }
    void Set(const Affine2D& transform) { current = transform; }
    // Saves the current transform; false when maxDepth are already saved.
    bool Push();
    // Returns to the last saved transform; false when none is saved.
    bool Pop();
    // The identity, nothing saved.
    void Reset();
    int Depth() const { return depth; }

private:
    Affine2D current;
    std::array<Affine2D, maxDepth> saved;
    int depth = 0;
};

}  // namespace Tarn
