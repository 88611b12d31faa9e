// Circles and polygons cut into pieces, without a display: segment counts,
// circle corners, and triangles that cover a polygon exactly once.

#include "ShapeGeometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace Tarn;

TEST(ShapeGeometryTest, RoundingToPixels)
{
    EXPECT_EQ(RoundedPoint(1.4, 1.6), (Point{1, 2}));
    EXPECT_EQ(RoundedPoint(2.5, 3.5), (Point{2, 4}));  // halves to even, as every int argument
    EXPECT_EQ(RoundedPoint(-2.5, -0.4), (Point{-2, 0}));
    EXPECT_EQ(RoundedPoint(1e300, -1e300), (Point{INT_MAX, INT_MIN}));
}

TEST(ShapeGeometryTest, CircleSegmentsFollowTheRadius)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double tiny : {0.0, -5.0, 0.3, nan, -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CircleSegments(tiny), 8) << tiny;
    EXPECT_EQ(CircleSegments(1e12), 1024);
    EXPECT_EQ(CircleSegments(std::numeric_limits<double>::infinity()), 1024);
    int previous = 0;
    for (double radius = 0.5; radius < 1e6; radius *= 1.3) {
        const int segments = CircleSegments(radius);
        EXPECT_GE(segments, previous) << radius;
        previous = segments;
        // No segment strays more than a quarter pixel inside, unless capped.
        if (segments < 1024) {
            EXPECT_LE(radius * (1 - std::cos(std::numbers::pi / segments)), 0.25) << radius;
        }
        // And not many more segments than that needs.
        if (segments > 8) {
            EXPECT_GT(radius * (1 - std::cos(std::numbers::pi / (segments - 1))), 0.25) << radius;
        }
    }
    EXPECT_LT(CircleSegments(10), CircleSegments(100));
}

// A circle's corners as whole pixels, drawn without a transform.
std::vector<Point> CirclePixels(double x, double y, double radius)
{
    std::vector<Vec2> corners;
    CurvePoints({x, y, radius, radius}, 1, corners);
    std::vector<Point> points;
    for (const Vec2 c : corners) points.push_back(MapPoint(Affine2D(), c.x, c.y));
    return points;
}

TEST(ShapeGeometryTest, CirclePointsLieOnTheCircle)
{
    std::vector<Point> points = CirclePixels(100, 50, 40);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(CircleSegments(40)));
    EXPECT_EQ(points[0], (Point{140, 50}));
    EXPECT_GT(points[1].y, 50) << "clockwise on screen, where y grows downwards";
    for (const Point p : points) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 50), 40, 0.75);
    points = CirclePixels(0, 0, 1e30);  // far past the int range: corners stop at its ends
    EXPECT_EQ(points[0], (Point{INT_MAX, 0}));
}

TEST(ShapeGeometryTest, ArcsRunFromStartToEndEitherWay)
{
    std::vector<Vec2> points;
    const double pi = std::numbers::pi;
    // A quarter of a circle of radius 100: a quarter of its segments, both ends included.
    CurvePoints({0, 0, 100, 100, 0, pi / 2}, 1, points);
    const int quarter = (CircleSegments(100) + 3) / 4;
    ASSERT_EQ(points.size(), static_cast<std::size_t>(quarter + 1));
    EXPECT_NEAR(points.front().x, 100, 1e-9);
    EXPECT_NEAR(points.front().y, 0, 1e-9);
    EXPECT_NEAR(points.back().x, 0, 1e-9);
    EXPECT_NEAR(points.back().y, 100, 1e-9) << "clockwise on screen: down from the right";
    // Backwards: from the right upwards.
    CurvePoints({0, 0, 100, 100, 0, -pi / 2}, 1, points);
    EXPECT_NEAR(points.back().y, -100, 1e-9);
    for (const Vec2 p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1e-9);
    // A tiny arc still has one segment; a whole turn or more is the closed circle.
    CurvePoints({0, 0, 100, 100, 1, 1e-9}, 1, points);
    EXPECT_EQ(points.size(), 2u);
    for (const double span : {2 * pi, -2 * pi, 50.0, -1e300}) {
        CurvePoints({0, 0, 100, 100, 0, span}, 1, points);
        EXPECT_EQ(points.size(), static_cast<std::size_t>(CircleSegments(100))) << span;
    }
}

TEST(ShapeGeometryTest, EllipsesFollowBothRadiiAndTheDrawnSize)
{
    std::vector<Vec2> points;
    CurvePoints({10, 20, 40, 10}, 1, points);
    EXPECT_EQ(points.size(), static_cast<std::size_t>(CircleSegments(40))) << "cut as finely as the larger radius";
    for (const Vec2 p : points) {
        const double dx = (p.x - 10) / 40, dy = (p.y - 20) / 10;
        EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-9);
    }
    // Drawn 10 times larger (a camera's zoom), it needs more corners.
    CurvePoints({10, 20, 40, 10}, 10, points);
    EXPECT_EQ(points.size(), static_cast<std::size_t>(CircleSegments(400)));
}

TEST(ShapeGeometryTest, MappedPointsRoundAsTheirTransformSays)
{
    EXPECT_EQ(MapPoint(Affine2D(), 2.5, 3.5), (Point{2, 4})) << "untransformed: halves to even, as before";
    EXPECT_EQ(MapPoint(Affine2D::Translation(0.5, 0.5), 2, 3), (Point{3, 4})) << "transformed: halves up";
    EXPECT_EQ(MapPoint(Affine2D::Scaling(2, -1), 10, 10), (Point{20, -10}));
    EXPECT_EQ(MapPoint(Affine2D::Scaling(1e300, 1e300), 1e300, -1e300), (Point{INT_MAX, INT_MIN}));
}

// Twice the signed area of a polygon or triangle (shoelace formula).
double DoubleArea(const std::vector<Point>& polygon)
{
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

bool InsidePolygon(const std::vector<Point>& polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / double(b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Every sample point of the polygon's bounds lies in exactly one triangle
// when it is inside the polygon, in none when outside; every triangle turns
// the polygon's way.
void ExpectExactCover(const std::vector<Point>& polygon, const std::vector<int>& triangles)
{
    ASSERT_EQ(triangles.size() % 3, 0u);
    const double area = DoubleArea(polygon);
    double covered = 0;
    std::vector<std::vector<Point>> pieces;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        pieces.push_back({polygon[triangles[i]], polygon[triangles[i + 1]], polygon[triangles[i + 2]]});
        const double piece = DoubleArea(pieces.back());
        EXPECT_GE(piece * area, 0) << "triangle " << i / 3 << " turns the other way";
        covered += piece;
    }
    EXPECT_DOUBLE_EQ(covered, area);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Point p : polygon)
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y),
        bottom = std::max(bottom, p.y);
    for (double y = top + 0.137; y < bottom; y += (bottom - top) / 37.0)
        for (double x = left + 0.291; x < right; x += (right - left) / 41.0) {
            int hits = 0;
            for (const auto& piece : pieces) hits += InsidePolygon(piece, x, y);
            ASSERT_EQ(hits, InsidePolygon(polygon, x, y) ? 1 : 0) << "at " << x << ", " << y;
        }
}

std::vector<Point> Reversed(std::vector<Point> polygon) { return {polygon.rbegin(), polygon.rend()}; }

TEST(ShapeGeometryTest, SimplePolygonsAreCoveredExactlyOnce)
{
    const std::vector<std::vector<Point>> polygons = {
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}},                                      // square
        {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}},                      // L
        {{0, 0}, {50, 40}, {100, 0}, {100, 100}, {0, 100}},                            // notch from above
        {{0, 50}, {60, 0}, {60, 30}, {100, 30}, {100, 70}, {60, 70}, {60, 100}},       // arrow
        {{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}},  // U
        {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}},  // a point on an edge, one repeated
        {{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}, {50, 50}},   // touching itself at a point
    };
    PolygonFiller filler;
    std::vector<int> triangles;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        SCOPED_TRACE(i);
        filler.Fill(polygons[i], triangles);
        ExpectExactCover(polygons[i], triangles);
        filler.Fill(Reversed(polygons[i]), triangles);
        ExpectExactCover(Reversed(polygons[i]), triangles);
    }
}

// Stars with random spikes: simple, mostly concave, up to thousands of points.
TEST(ShapeGeometryTest, RandomStarsAreCoveredExactlyOnce)
{
    std::mt19937 random(11);
    PolygonFiller filler;
    std::vector<int> triangles;
    for (const int count : {5, 9, 40, 200, 3000}) {
        for (int round = 0; round < 4; ++round) {
            std::vector<Point> star;
            for (int i = 0; i < count; ++i) {
                const double angle = 2 * std::numbers::pi * i / count;
                // Corners at least 4 pixels apart, so that rounding keeps them in order.
                const double radius = count * 0.7 + random() % (count * 6);
                star.push_back(RoundedPoint(radius * std::cos(angle), radius * std::sin(angle)));
            }
            SCOPED_TRACE(testing::Message() << count << " points, round " << round);
            filler.Fill(star, triangles);
            ExpectExactCover(star, triangles);
        }
    }
}

TEST(ShapeGeometryTest, ShapesThatCoverNothingOrCrossThemselvesEndQuietly)
{
    PolygonFiller filler;
    std::vector<int> triangles;
    const auto coveredArea = [&](const std::vector<Point>& polygon) {
        filler.Fill(polygon, triangles);
        double covered = 0;
        for (std::size_t i = 0; i < triangles.size(); i += 3)
            covered +=
                std::abs(DoubleArea({polygon[triangles[i]], polygon[triangles[i + 1]], polygon[triangles[i + 2]]}));
        return covered;
    };
    EXPECT_EQ(coveredArea({{0, 0}, {10, 10}, {20, 20}, {30, 30}}), 0);  // a line
    EXPECT_EQ(coveredArea({{5, 5}, {5, 5}, {5, 5}}), 0);
    EXPECT_EQ(coveredArea({{0, 0}, {10, 0}}), 0);
    // Edges that cross: whatever gets filled lies within the shape's bounds.
    const std::vector<Point> bowtie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    EXPECT_LE(coveredArea(bowtie), 2 * 100 * 100);
    const std::vector<Point> pentagram = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    EXPECT_LE(coveredArea(pentagram), 2 * 100 * 100);
    // Corners at the ends of the int range: the arithmetic stays exact.
    const std::vector<Point> extreme = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {0, 0}, {INT_MIN, INT_MAX}};
    filler.Fill(extreme, triangles);
    EXPECT_EQ(triangles.size(), 9u);
}

// A comb: many deep teeth, the shape that makes ear clipping work hardest.
// The work stays bounded, so a frame never stalls on one polygon.
TEST(ShapeGeometryTest, WorkIsBounded)
{
    std::vector<Point> comb;
    const int teeth = 1000;
    for (int i = 0; i < teeth; ++i) comb.insert(comb.end(), {{i * 4, 0}, {i * 4 + 2, 1000}});
    comb.insert(comb.end(), {{teeth * 4, 0}, {teeth * 4, 2000}, {0, 2000}});
    PolygonFiller filler;
    std::vector<int> triangles;
    filler.Fill(comb, triangles);
    EXPECT_GT(triangles.size(), 0u);
    EXPECT_LE(triangles.size(), 3 * (comb.size() - 2));
}

// Whether any triangle of a triangle list covers the point.
bool Covered(const std::vector<Point>& triangles, double x, double y)
{
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto side = [&](Point a, Point b) {
            return double(b.x - a.x) * (y - a.y) - double(b.y - a.y) * (x - a.x);
        };
        const double d1 = side(triangles[i], triangles[i + 1]), d2 = side(triangles[i + 1], triangles[i + 2]),
                     d3 = side(triangles[i + 2], triangles[i]);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return true;
    }
    return false;
}

// Total area of a triangle list (overlaps counted twice).
double Area(const std::vector<Point>& triangles)
{
    double area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        area += std::fabs(DoubleArea({triangles[i], triangles[i + 1], triangles[i + 2]})) / 2;
    return area;
}

TEST(ShapeGeometryTest, StrokesCoverTheLineAndJoinItsCorners)
{
    LineStroker stroker;
    std::vector<Point> triangles;
    // A straight line 100 long and 10 wide, cut square at its ends.
    const std::vector<Vec2> straight = {{0, 0}, {100, 0}};
    stroker.Stroke(straight, 10, triangles);
    EXPECT_EQ(triangles.size(), 6u);
    EXPECT_DOUBLE_EQ(Area(triangles), 1000);
    EXPECT_TRUE(Covered(triangles, 50, 4.5));
    EXPECT_FALSE(Covered(triangles, 50, 5.5));
    EXPECT_FALSE(Covered(triangles, -0.5, 0));

    // A right angle: the mitre fills the outer corner square, and nothing overlaps.
    const std::vector<Vec2> corner = {{0, 0}, {100, 0}, {100, 100}};
    stroker.Stroke(corner, 10, triangles);
    EXPECT_TRUE(Covered(triangles, 104, -4)) << "the outer corner";
    EXPECT_TRUE(Covered(triangles, 96, 4)) << "the inner corner";
    EXPECT_DOUBLE_EQ(Area(triangles), 100 * 10 + 100 * 10) << "a mitre joins the pieces without overlap";

    // A sharp turn: the mitre would reach more than 4 half widths out, so a bevel cuts it off.
    const std::vector<Vec2> sharp = {{0, 0}, {100, 0}, {0, 50}};
    stroker.Stroke(sharp, 10, triangles);
    EXPECT_EQ(triangles.size(), 15u) << "two rectangles and the bevel";
    EXPECT_FALSE(Covered(triangles, 115, -1)) << "no spike past the turn";
    EXPECT_TRUE(Covered(triangles, 100.5, -1)) << "the bevel closes the outer side";
    // Just blunt enough for a mitre: no bevel, and the tip reaches out.
    const std::vector<Vec2> blunt = {{0, 0}, {100, 0}, {0, 60}};
    stroker.Stroke(blunt, 10, triangles);
    EXPECT_EQ(triangles.size(), 12u);
    EXPECT_TRUE(Covered(triangles, 108, -3)) << "past the end of the first segment, inside the mitre";
    EXPECT_FALSE(Covered(triangles, 120, -4)) << "beyond its tip";
}

TEST(ShapeGeometryTest, StrokesSkipRepeatedPoints)
{
    LineStroker stroker;
    std::vector<Point> triangles;
    const std::vector<Vec2> repeated = {{0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 50}};
    stroker.Stroke(repeated, 4, triangles);
    EXPECT_EQ(triangles.size(), 12u) << "two segments";
    for (const Point p : triangles) EXPECT_LE(std::abs(p.x) + std::abs(p.y), 110);
    const std::vector<Vec2> point = {{5, 5}, {5, 5}};
    stroker.Stroke(point, 4, triangles);
    EXPECT_TRUE(triangles.empty());
    stroker.Stroke({}, 4, triangles);
    EXPECT_TRUE(triangles.empty());
}

}  // namespace
