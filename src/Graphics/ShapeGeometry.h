#pragma once
// The geometry of circles and polygons for the primitive renderer: circle
// outlines as point lists, and polygons cut into triangles. Pure: no
// OpenGL, so the rules are tested on their own.

#include <cstdint>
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

// How many straight segments draw a circle of this radius: enough that no
// segment strays more than a quarter pixel inside the true circle, 8 at
// least and 1024 at most.
int CircleSegments(double radius);

// The CircleSegments(radius) corners of a circle, clockwise on screen from
// the rightmost point, into out (whose storage is reused).
void CirclePoints(double x, double y, double radius, std::vector<Point>& out);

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
