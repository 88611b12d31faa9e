#pragma once
// The path finder's tile map: width x height tiles, each walkable or blocked
// (one bit per tile), with labels for the 4-connected walkable regions
// ("map groups") computed on request. Tile index = x + y * width.

#include <cstdint>
#include <memory>
#include <vector>

// An immutable copy of the blocked bits, shared by every path job created
// while the map did not change.
struct TileSnapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint64_t> blocked;

    bool IsBlocked(int index) const { return (blocked[static_cast<std::size_t>(index) >> 6] >> (index & 63)) & 1u; }
};

class TileMap {
public:
    // Every tile becomes walkable; group labels are kept as they were.
    // A negative size gives a map without tiles. Throws std::length_error
    // for a map with tiles when (width + 2) x (height + 2) does not fit an
    // int: the path search numbers the tiles of the map inside a one-tile frame.
    void SetSize(int width, int height);
    // Tiles are addressed by flat index: x past the end wraps to the next row;
    // an index outside the map is ignored.
    void SetTile(int x, int y, bool blocked);
    bool IsBlocked(int index) const { return tiles.IsBlocked(index); }
    // The label of the last ProcessGroups; 0 outside the map or without a label.
    int GetGroup(int x, int y) const;
    // Labels the 4-connected walkable regions 1, 2, 3... in the order a
    // column-by-column scan meets them; blocked tiles get 0.
    void ProcessGroups();
    // Walkable tiles within Euclidean distance radius of (x, y), row-major.
    std::vector<int> GetNearestTiles(int x, int y, int radius) const;

    int GetWidth() const { return tiles.width; }
    int GetHeight() const { return tiles.height; }
    int GetTileCount() const { return tiles.width * tiles.height; }

    // The blocked bits as they are now; the same object until the map changes.
    std::shared_ptr<const TileSnapshot> Snapshot() const;

private:
    // The tile index, or -1 when the flat index lies outside the map.
    int FlatIndex(int x, int y) const;

    TileSnapshot tiles;
    std::vector<std::int32_t> groups;
    mutable std::shared_ptr<const TileSnapshot> snapshot;
};
