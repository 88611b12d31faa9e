#include "Pathfinder.h"
#include "AI/Paths/MapArt.h"
#include "Support/NaivePathfinder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<int> FindPath(const TileMap& map, int sx, int sy, int gx, int gy)
{
    Pathfinder job(map, sx, sy, gx, gy);
    job.Run();
    EXPECT_TRUE(job.IsFinished());
    return job.GetPath();
}

struct Case {
    const char* what;
    std::vector<std::string> map;
    int sx, sy, gx, gy;
    std::vector<int> path;
};

TEST(PathfinderTest, WorkedExamples)
{
    const Case cases[] = {
        {"open diagonal", {"...", "...", "..."}, 0, 0, 2, 2, {1, 1, 2, 2}},
        {"equal routes: lower indices win", {"...", ".#.", "..."}, 0, 0, 2, 2, {1, 0, 2, 0, 2, 1, 2, 2}},
        {"no corner cutting", {".#", ".."}, 0, 0, 1, 1, {0, 1, 1, 1}},
        {"straight", {"...."}, 0, 0, 3, 0, {1, 0, 2, 0, 3, 0}},
        {"backwards diagonal", {"...", "...", "..."}, 2, 2, 0, 0, {1, 1, 0, 0}},
        {"start is goal", {"...", "...", "..."}, 1, 1, 1, 1, {1, 1, 1, 1}},
        {"start off the map", {"...", "..."}, -1, 0, 2, 1, {-1, 0, 2, 1}},
        {"goal off the map", {"...", "..."}, 0, 0, 3, 1, {0, 0, 3, 1}},
        {"start blocked", {"#..", "..."}, 0, 0, 2, 1, {0, 0, 2, 1}},
        {"goal replaced across a wall", {"....#..", "....#..", "....#.."}, 0, 1, 6, 1, {1, 1, 2, 1, 3, 1}},
        {"goal replaced, other way", {"....#..", "....#..", "....#.."}, 6, 1, 0, 1, {5, 1}},
        {"steep replacement", {"...", "...", "...", "...", "###", "...", "..."}, 1, 0, 1, 6, {1, 1, 1, 2, 1, 3}},
        // (4,1) is blocked; the line's last walkable tile is (3,1); both routes cost 34.
        {"blocked goal beside the region", {".....", "....#"}, 0, 0, 4, 1, {1, 0, 2, 0, 3, 1}},
        // Walled in: the line offers nothing but the start, so the goal becomes the start.
        {"walled in", {".#.", "##.", "..."}, 0, 0, 2, 2, {0, 0, 0, 0}},
        {"round the wall, no corner cutting",
         {"..#..", "..#..", "..#..", "....."},
         0,
         0,
         4,
         0,
         {0, 1, 0, 2, 1, 3, 2, 3, 3, 3, 3, 2, 3, 1, 4, 0}},
    };
    for (const Case& c : cases) {
        const TileMap map = MapFromArt(c.map);
        EXPECT_EQ(FindPath(map, c.sx, c.sy, c.gx, c.gy), c.path) << c.what;
        EXPECT_EQ(NaivePath(map, c.sx, c.sy, c.gx, c.gy), c.path) << "naive: " << c.what;
    }
}

TEST(PathfinderTest, GoalReplacementWalksTheLine)
{
    // The walk from (0,0) to (4,2) visits (0,0) (1,1) (2,1) (3,2) (4,2).
    const TileMap open = MapFromArt({".....", ".....", "....#"});
    // (4,2) is blocked (group 0): the last walkable tile of the line is (3,2).
    Pathfinder toBlocked(open, 0, 0, 4, 2);
    EXPECT_EQ(toBlocked.GetGoalX(), 3);
    EXPECT_EQ(toBlocked.GetGoalY(), 2);
    // With (3,2) blocked too, (2,1) is the last one: the walk never visits (2,2) or (3,1).
    const TileMap fewer = MapFromArt({".....", ".....", "...##"});
    Pathfinder toFewer(fewer, 0, 0, 4, 2);
    EXPECT_EQ(toFewer.GetGoalX(), 2);
    EXPECT_EQ(toFewer.GetGoalY(), 1);
}

TEST(PathfinderTest, StaleGroupsDoNotReplaceTheGoal)
{
    TileMap map = MapFromArt({"....", "....", "...."});
    map.SetTile(2, 0, true);
    map.SetTile(2, 1, true);
    map.SetTile(2, 2, true);
    // Groups still say one region: the search finds no route and falls back.
    EXPECT_EQ(FindPath(map, 0, 1, 3, 1), (std::vector<int>{0, 1, 3, 1}));
}

TEST(PathfinderTest, CancelledSearchFallsBack)
{
    TileMap map;
    map.SetSize(300, 300);
    map.ProcessGroups();
    Pathfinder job(map, 0, 0, 299, 299);
    job.Cancel();
    job.Run();
    EXPECT_EQ(job.GetPath(), (std::vector<int>{0, 0, 299, 299}));
}

TEST(PathfinderTest, SnapshotIsTakenAtCreation)
{
    TileMap map = MapFromArt({"...", "...", "..."});
    Pathfinder before(map, 0, 0, 2, 0);
    map.SetTile(1, 0, true);
    before.Run();
    EXPECT_EQ(before.GetPath(), (std::vector<int>{1, 0, 2, 0}));
    // No corner cutting past the new block: down, across, and up.
    EXPECT_EQ(FindPath(map, 0, 0, 2, 0), (std::vector<int>{0, 1, 1, 1, 2, 1, 2, 0}));
}

// The fast search against the naive one on random maps of many shapes.
TEST(PathfinderTest, MatchesTheNaiveSearchOnRandomMaps)
{
    std::mt19937 random(20261214);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        const int width = 1 + static_cast<int>(random() % 24);
        const int height = 1 + static_cast<int>(random() % 24);
        const double density = (random() % 50) / 100.0;
        TileMap map;
        map.SetSize(width, height);
        std::uniform_real_distribution<double> coin(0.0, 1.0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (coin(random) < density) map.SetTile(x, y, true);
        map.ProcessGroups();
        if (round % 5 == 0) {  // stale groups: change the map after labelling
            for (int i = 0; i < 5; ++i)
                map.SetTile(static_cast<int>(random() % width), static_cast<int>(random() % height), random() % 2 == 0);
        }
        for (int request = 0; request < 4; ++request) {
            // Mostly on the map, sometimes just off it.
            const auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 2)) - 1; };
            const int sx = coordinate(width), sy = coordinate(height), gx = coordinate(width), gy = coordinate(height);
            ASSERT_EQ(FindPath(map, sx, sy, gx, gy), NaivePath(map, sx, sy, gx, gy))
                << "round " << round << ": " << width << "x" << height << " from (" << sx << "," << sy << ") to (" << gx
                << "," << gy << ")";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 1600);
}

}  // namespace
