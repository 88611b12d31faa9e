#include "ShapeGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace Tarn {

namespace {

// Products of coordinate differences need 65 bits; these are exact.
using Wide = __int128;

// Twice the signed area of the triangle a, b, c: which way the path a, b, c
// turns at b, and 0 when the three lie on one line.
int Turn(Point a, Point b, Point c)
{
    const Wide cross = Wide(std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) -
                       Wide(std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - a.x);
    return (cross > 0) - (cross < 0);
}

int Sign(std::int64_t value) { return (value > 0) - (value < 0); }

int RoundedCoordinate(double value)
{
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::nearbyint(value));
}

// How often the direction along one axis reverses going once round the
// polygon: twice for a convex one, more for one that winds round again.
template <typename Axis>
int Reversals(std::span<const Point> points, Axis axis)
{
    int reversals = 0, first = 0, last = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int direction = Sign(std::int64_t(axis(points[(i + 1) % points.size()])) - axis(points[i]));
        if (direction == 0) continue;
        if (last == 0)
            first = direction;
        else if (direction != last)
            ++reversals;
        last = direction;
    }
    return reversals + (last != first ? 1 : 0);
}

}  // namespace

Point RoundedPoint(double x, double y) { return {RoundedCoordinate(x), RoundedCoordinate(y)}; }

int CircleSegments(double radius)
{
    constexpr int fewest = 8, most = 1024;
    constexpr double straying = 0.25;  // pixels
    if (!(radius > straying * 2)) return fewest;
    // A segment spanning an angle a strays radius * (1 - cos(a / 2)) inside.
    const double halfAngle = std::acos(1.0 - straying / radius);
    if (!(halfAngle > std::numbers::pi / most)) return most;
    const int segments = static_cast<int>(std::ceil(std::numbers::pi / halfAngle));
    return segments < fewest ? fewest : segments;
}

bool Curve::IsWhole() const { return !(std::fabs(span) < 2 * std::numbers::pi); }

void CurvePoints(const Curve& curve, double sizeScale, std::vector<Vec2>& out)
{
    const double largest = std::max(std::fabs(curve.radiusX), std::fabs(curve.radiusY)) * sizeScale;
    const int whole = CircleSegments(largest);
    const bool closed = curve.IsWhole();
    const double span = closed ? 2 * std::numbers::pi : curve.span;
    const int segments =
        closed ? whole : std::max(1, static_cast<int>(std::ceil(whole * std::fabs(span) / (2 * std::numbers::pi))));
    out.resize(static_cast<std::size_t>(closed ? segments : segments + 1));
    // Each corner is the previous one turned by one step: two sines per
    // curve instead of two per corner, with errors far below a pixel.
    const double step = span / segments;
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    double c = std::cos(curve.start), s = std::sin(curve.start);
    for (Vec2& corner : out) {
        corner = {curve.x + curve.radiusX * c, curve.y + curve.radiusY * s};
        const double turned = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = turned;
    }
}

Point MapPoint(const Affine2D& transform, double x, double y)
{
    if (transform.IsIdentity()) return RoundedPoint(x, y);
    const Vec2 p = transform.Apply(x, y);
    return {PixelCoordinate(p.x), PixelCoordinate(p.y)};
}

namespace {

Vec2 Add(Vec2 a, Vec2 b, double factor) { return {a.x + b.x * factor, a.y + b.y * factor}; }

// The unit normal of the segment from a to b (a quarter turn from its direction).
Vec2 Normal(Vec2 a, Vec2 b)
{
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    return {-(b.y - a.y) / length, (b.x - a.x) / length};
}

Point Pixel(Vec2 p) { return {PixelCoordinate(p.x), PixelCoordinate(p.y)}; }

}  // namespace

void LineStroker::Stroke(std::span<const Vec2> points, double width, std::vector<Point>& triangles)
{
    triangles.clear();
    distinct.clear();
    for (const Vec2 p : points)
        if (distinct.empty() || p.x != distinct.back().x || p.y != distinct.back().y) distinct.push_back(p);
    const std::size_t count = distinct.size();
    if (count < 2) return;
    const double half = width / 2;
    // The left and right corners where the previous segment ends and the next one begins.
    Vec2 startLeft = Add(distinct[0], Normal(distinct[0], distinct[1]), half);
    Vec2 startRight = Add(distinct[0], Normal(distinct[0], distinct[1]), -half);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vec2 from = distinct[i], to = distinct[i + 1];
        const Vec2 normal = Normal(from, to);
        Vec2 endLeft = Add(to, normal, half), endRight = Add(to, normal, -half);
        Vec2 nextLeft = endLeft, nextRight = endRight;
        if (i + 2 < count) {
            const Vec2 nextNormal = Normal(to, distinct[i + 2]);
            const Vec2 sum{normal.x + nextNormal.x, normal.y + nextNormal.y};
            // The cosine of half the turn: how far the mitre reaches, in half widths, is its inverse.
            const double cosHalfTurn = std::hypot(sum.x, sum.y) / 2;
            if (cosHalfTurn >= 1 / miterLimit) {
                const double reach = half / (cosHalfTurn * 2 * cosHalfTurn);
                endLeft = nextLeft = Add(to, sum, reach);
                endRight = nextRight = Add(to, sum, -reach);
            } else {
                nextLeft = Add(to, nextNormal, half);
                nextRight = Add(to, nextNormal, -half);
                // The gap opens on the outer side of the turn.
                const double turn =
                    (to.x - from.x) * (distinct[i + 2].y - to.y) - (to.y - from.y) * (distinct[i + 2].x - to.x);
                if (turn > 0)
                    triangles.insert(triangles.end(), {Pixel(to), Pixel(endRight), Pixel(nextRight)});
                else
                    triangles.insert(triangles.end(), {Pixel(to), Pixel(endLeft), Pixel(nextLeft)});
            }
        }
        triangles.insert(triangles.end(), {Pixel(startLeft), Pixel(endLeft), Pixel(endRight), Pixel(startLeft),
                                           Pixel(endRight), Pixel(startRight)});
        startLeft = nextLeft;
        startRight = nextRight;
    }
}

void PolygonFiller::Fill(std::span<const Point> points, std::vector<int>& triangles)
{
    triangles.clear();
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(INT_MAX / 3)) return;
    if (IsConvex(points))
        FillConvex(points, triangles);
    else
        ClipEars(points, triangles);
}

void PolygonFiller::FillConvex(std::span<const Point> points, std::vector<int>& triangles)
{
    triangles.clear();
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) triangles.insert(triangles.end(), {0, i, i + 1});
}

bool PolygonFiller::IsConvex(std::span<const Point> points) const
{
    int direction = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int turn = Turn(points[i], points[(i + 1) % points.size()], points[(i + 2) % points.size()]);
        if (turn == 0) continue;
        if (direction == 0)
            direction = turn;
        else if (turn != direction)
            return false;
    }
    return Reversals(points, [](Point p) { return p.x; }) <= 2 && Reversals(points, [](Point p) { return p.y; }) <= 2;
}

void PolygonFiller::ClipEars(std::span<const Point> points, std::vector<int>& triangles)
{
    // The polygon's winding: the sign of its area (shoelace formula).
    Wide area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i], b = points[(i + 1) % points.size()];
        area += Wide(a.x) * b.y - Wide(b.x) * a.y;
    }
    orientation = (area > 0) - (area < 0);
    if (orientation == 0) return;

    const int count = static_cast<int>(points.size());
    previous.resize(points.size());
    next.resize(points.size());
    for (int i = 0; i < count; ++i) {
        previous[i] = (i + count - 1) % count;
        next[i] = (i + 1) % count;
    }
    int remaining = count;
    int corner = 0;
    int misses = 0;  // corners tried since the last one was cut off
    std::int64_t work = 0;
    while (remaining >= 3 && misses < remaining && work <= workBudget) {
        const int before = previous[corner];
        const int after = next[corner];
        const int turn = Turn(points[before], points[corner], points[after]);
        if (turn == 0 || (turn == orientation && IsEar(points, corner, work))) {
            // A corner on a straight line, or a repeated point, covers nothing.
            if (turn != 0) triangles.insert(triangles.end(), {before, corner, after});
            Remove(corner);
            --remaining;
            corner = after;
            misses = 0;
            continue;
        }
        corner = after;
        ++misses;
    }
}

bool PolygonFiller::IsEar(std::span<const Point> points, int corner, std::int64_t& work) const
{

    const int before = previous[corner];
    const int after = next[corner];
    const Point a = points[before], b = points[corner], c = points[after];
    for (int i = next[after]; i != before; i = next[i]) {
        ++work;
        const Point p = points[i];
        if (p == a || p == b || p == c) continue;
        // Only a corner that does not turn the polygon's way can reach into
        // the triangle of a simple polygon.
        if (Turn(points[previous[i]], p, points[next[i]]) == orientation) continue;
        if (Turn(a, b, p) != -orientation && Turn(b, c, p) != -orientation && Turn(c, a, p) != -orientation)
            return false;
    }
    return true;
}

void PolygonFiller::Remove(int corner)
{
    const int before = previous[corner];
    const int after = next[corner];
    next[before] = after;
    previous[after] = before;
}

}  // namespace Tarn
