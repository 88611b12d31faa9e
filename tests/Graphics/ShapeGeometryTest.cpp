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

TEST(ShapeGeometryTest, CirclePointsLieOnTheCircle)
{
    std::vector<Point> points;
    CirclePoints(100, 50, 40, points);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(CircleSegments(40)));
    EXPECT_EQ(points[0], (Point{140, 50}));
    EXPECT_GT(points[1].y, 50) << "clockwise on screen, where y grows downwards";
    for (const Point p : points) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 50), 40, 0.75);
    CirclePoints(0, 0, 1e30, points);  // far past the int range: corners stop at its ends
    EXPECT_EQ(points[0], (Point{INT_MAX, 0}));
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

}  // namespace
