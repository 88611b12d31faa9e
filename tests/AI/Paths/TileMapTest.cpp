/*
 * Checks TileMap's rules directly. Tiles are addressed by the flat index x + y * width, so
 * out-of-row coordinates wrap and only indices outside the map are ignored. Group labels are set
 * only by ProcessGroups, scanning column by column, and they survive SetSize until the next
 * ProcessGroups. Sizes whose framed tile count would overflow an int are refused. GetNearestTiles
 * returns a clipped diamond of walkable indices.
 */
#include "TileMap.h"
#include "AI/Paths/MapArt.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::vector<int> Groups(const TileMap& map)
{
    std::vector<int> groups;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) groups.push_back(map.GetGroup(x, y));
    return groups;
}

TEST(TileMapTest, SetSizeClearsTilesButKeepsGroups)
{
    TileMap map = MapFromArt({"##.", "..#"});
    const std::vector<int> before = Groups(map);
    map.SetSize(3, 2);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(map.IsBlocked(i));
    EXPECT_EQ(Groups(map), before);
}

TEST(TileMapTest, TilesAreAddressedByFlatIndex)
{
    TileMap map;
    map.SetSize(3, 2);
    map.SetTile(3, 0, true);  // wraps to (0, 1)
    EXPECT_TRUE(map.IsBlocked(3));
    map.SetTile(-1, 1, true);  // wraps back to (2, 0)
    EXPECT_TRUE(map.IsBlocked(2));
    map.SetTile(0, 2, true);  // past the end: ignored
    map.SetTile(-1, 0, true);
    map.SetTile(INT_MAX, INT_MAX, true);
    int blocked = 0;
    for (int i = 0; i < 6; ++i) blocked += map.IsBlocked(i);
    EXPECT_EQ(blocked, 2);
    EXPECT_EQ(map.GetGroup(INT_MIN, INT_MAX), 0);
}

TEST(TileMapTest, GroupsFollowTheColumnScan)
{
    // Only edge neighbours join a group: in the second map, (1,1) touches (0,0) only at a corner
    // and gets its own label 2.
    EXPECT_EQ(Groups(MapFromArt({".#..", ".#..", ".#.."})), (std::vector<int>{1, 0, 2, 2, 1, 0, 2, 2, 1, 0, 2, 2}));
    EXPECT_EQ(Groups(MapFromArt({".##", "#.#", "###"})), (std::vector<int>{1, 0, 0, 0, 2, 0, 0, 0, 0}));
    // The region met first by the column scan is 1, even though row order would meet it second.
    EXPECT_EQ(Groups(MapFromArt({"#.", ".#"})), (std::vector<int>{0, 2, 1, 0}));
}

TEST(TileMapTest, StaleOrMissingGroupsAnswerZero)
{
    TileMap map;
    map.SetSize(2, 2);
    EXPECT_EQ(map.GetGroup(0, 0), 0);
    map.ProcessGroups();
    EXPECT_EQ(map.GetGroup(1, 1), 1);
    map.SetSize(4, 4);
    // Index 15 had no label before, so it answers 0; index 1 keeps the label from the 2 x 2 map.
    EXPECT_EQ(map.GetGroup(3, 3), 0);
    EXPECT_EQ(map.GetGroup(1, 0), 1);  // the old label of index 1
}

TEST(TileMapTest, NegativeOrHugeSizes)
{
    TileMap map;
    map.SetSize(-3, -2);
    EXPECT_EQ(map.GetTileCount(), 0);
    map.SetTile(0, 0, true);
    map.ProcessGroups();
    EXPECT_TRUE(map.GetNearestTiles(0, 0, 5).empty());
    // (100002)^2 is far above INT_MAX, so the size is refused.
    EXPECT_THROW(map.SetSize(100000, 100000), std::length_error);
}

TEST(TileMapTest, SizesThePathSearchCannotNumberAreRefused)
{
    // The search frames the map with one tile on every side and numbers the
    // framed tiles in an int: (width + 2) x (height + 2) must fit.
    const struct {
        int width, height;
        bool accepted;
    } cases[] = {
        {46339, 46339, false}, {46340, 46340, false},     {INT_MAX, 1, false}, {1, INT_MAX, false},
        {715827881, 1, false}, {INT_MAX, INT_MAX, false}, {0, INT_MAX, true},  // no tiles at all
        {INT_MAX, -1, true},   {100, 200, true},
    };
    for (const auto& c : cases) {
        TileMap map;
        map.SetSize(3, 3);
        if (c.accepted) {
            EXPECT_NO_THROW(map.SetSize(c.width, c.height)) << c.width << " x " << c.height;
        } else {
            EXPECT_THROW(map.SetSize(c.width, c.height), std::length_error) << c.width << " x " << c.height;
            EXPECT_EQ(map.GetTileCount(), 9) << "a refused size leaves the map as it was";
        }
    }
}

TEST(TileMapTest, OneRegionCoveringAHugeMap)
{
    TileMap map;
    map.SetSize(2000, 2000);
    map.ProcessGroups();
    EXPECT_EQ(map.GetGroup(0, 0), 1);
    EXPECT_EQ(map.GetGroup(1999, 1999), 1);
}

TEST(TileMapTest, NearestTilesInRowMajorOrder)
{
    TileMap map;
    map.SetSize(100, 100);
    // Radius 0 gives only the centre, 5 + 5 * 100 = 505; radius 1 at a corner keeps the three
    // tiles on the map.
    EXPECT_EQ(map.GetNearestTiles(5, 5, 0), (std::vector<int>{5 + 5 * 100}));
    EXPECT_EQ(map.GetNearestTiles(0, 0, 1), (std::vector<int>{0, 1, 100}));
    EXPECT_TRUE(map.GetNearestTiles(5, 5, -1).empty());
    EXPECT_TRUE(map.GetNearestTiles(-500, 5, 3).empty());

    map.SetSize(5, 5);
    // The tiles within Manhattan distance 2 of (2,2) form a 13-tile diamond.
    EXPECT_EQ(map.GetNearestTiles(2, 2, 2), (std::vector<int>{2, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 22}));
    map.SetTile(0, 0, true);
    EXPECT_TRUE(map.GetNearestTiles(0, 0, 0).empty());
    // A centre off the map still covers the tiles within reach.
    EXPECT_EQ(map.GetNearestTiles(-1, 2, 1), (std::vector<int>{10}));
}

}  // namespace
