#pragma once
// The geometry of circles, ellipses, arcs, polylines and polygons for the
// primitive renderer: curves as point lists, thick polylines as triangles,
// and polygons cut into triangles. Pure: no OpenGL, so the rules are tested
// on their own.

#include "Affine2D.h"

#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace Tarn {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The nearest whole pixel (halves to even); values past the int range stop
// at its ends. The coordinates must not be NaN.
Point RoundedPoint(double x, double y);
// The pixel a point drawn through the transform lands on: with the identity
// the RoundedPoint, otherwise each coordinate's PixelCoordinate (halves up,
// as every transformed position). The coordinates must not be NaN.
Point MapPoint(const Affine2D& transform, double x, double y);

// How many straight segments draw a circle of this radius: enough that no
// segment strays more than a quarter pixel inside the true circle, 8 at
// least and 1024 at most.
int CircleSegments(double radius);

// An ellipse around (x, y), or the arc of it that starts at angle start
// (radians from the +x axis, clockwise on screen) and turns by span
// (negative: anticlockwise). A span of a whole turn or more is the whole ellipse.
struct Curve {
    double x = 0;
    double y = 0;
    double radiusX = 0;
    double radiusY = 0;
    double start = 0;
    double span = 2 * std::numbers::pi;

    bool IsWhole() const;
};

// The corners of a curve, into out (whose storage is reused). A whole
// ellipse has CircleSegments(its larger radius times sizeScale) corners, the
// first at the start angle and not repeated at the end; an arc has that
// share of the segments (at least one) and both its ends. sizeScale is how
// much larger the curve is drawn (a transform's LargestScale).
void CurvePoints(const Curve& curve, double sizeScale, std::vector<Vec2>& out);

// Thick polylines as triangles: a rectangle along each segment, joined at
// each inner point by a mitre (the outer edges extended until they meet)
// or, where that point would lie more than 4 half widths out, a bevel (the
// outer corners joined by a straight edge). The ends are cut square at the
// end points. Its working storage is kept from line to line.
class LineStroker {
public:
    static constexpr double miterLimit = 4;

    // Three corners per triangle, in pixels, into triangles. Repeated points
    // are skipped; fewer than two different points give no triangles. The
    // points and width must be finite.
    void Stroke(std::span<const Vec2> points, double width, std::vector<Point>& triangles);

private:
    std::vector<Vec2> distinct;
};

// Cuts polygons into triangles. Its working storage is kept from polygon
// to polygon, so a steady stream of polygons allocates nothing.
class PolygonFiller {
public:
    // Three indices into points per triangle, into triangles. Convex
    // polygons are cut into a fan; others by ear clipping, which fills any
    // simple polygon (one whose edges do not cross), clockwise or not, and
    // drops points on a straight edge and repeated points. A polygon whose
    // edges cross is filled only as far as ear clipping gets, and so is one
    // whose shape needs more work than a frame affords (a budget of point
    // tests, reached only by thousands of points in a comb-like shape).
    void Fill(std::span<const Point> points, std::vector<int>& triangles);
    // A fan from the first point, for polygons known to be convex (circles).
    static void FillConvex(std::span<const Point> points, std::vector<int>& triangles);

    // Point tests one Fill may make.
    static constexpr std::int64_t workBudget = 50'000'000;

private:
    bool IsConvex(std::span<const Point> points) const;
    void ClipEars(std::span<const Point> points, std::vector<int>& triangles);
    bool IsEar(std::span<const Point> points, int corner, std::int64_t& work) const;
    void Remove(int corner);

    int orientation = 0;  // +1 or -1: the sign of the turn at a convex corner
    std::vector<int> previous;
    std::vector<int> next;
};

}  // namespace Tarn
