/*
 * Keeps the walkable and blocked bits of a tile map and derives data from them: group labels by
 * flood fill, walkable tiles within a radius, and a shared read-only snapshot for path jobs.
 * SetSize, and a SetTile that flips a bit, drop the cached snapshot. The next Snapshot call then
 * copies the current bits, while jobs already holding the old copy keep it unchanged. Group labels
 * change only in ProcessGroups, so they reflect the bits as they were at that call.
 */
#include "TileMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

void TileMap::SetSize(int newWidth, int newHeight)
{
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    // The path search numbers the tiles of the map framed by one tile on
    // every side in an int, so the framed map must fit one too.
    if (newWidth > 0 && newHeight > 0 && (newWidth + 2LL) * (newHeight + 2LL) > INT_MAX)
        throw std::length_error("map size " + std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                                " is too large");
    tiles.width = newWidth;
    tiles.height = newHeight;
    // One 64-bit word per 64 tiles, rounded up: 100 tiles take 2 words. All bits zero means every
    // tile is walkable.
    tiles.blocked.assign((static_cast<std::size_t>(GetTileCount()) + 63) / 64, 0);
    snapshot.reset();
}

int TileMap::FlatIndex(int x, int y) const
{
    // Computed in long long so that y times width cannot overflow before the range check. With
    // width 10, (12, 0) gives 12, the tile (2, 1), and (-1, 1) gives 9.
    const long long index = x + static_cast<long long>(y) * tiles.width;
    return index < 0 || index >= GetTileCount() ? -1 : static_cast<int>(index);
}

void TileMap::SetTile(int x, int y, bool isBlocked)
{
    const int index = FlatIndex(x, y);
    // The bit flips only when it differs, so setting a tile to its current state keeps the cached
    // snapshot.
    if (index < 0 || IsBlocked(index) == isBlocked) return;
    tiles.blocked[static_cast<std::size_t>(index) >> 6] ^= std::uint64_t{1} << (index & 63);
    snapshot.reset();
}

int TileMap::GetGroup(int x, int y) const
{
    const int index = FlatIndex(x, y);
    // groups can be shorter than the map after SetSize grows it without a new ProcessGroups, hence
    // the size check.
    return index < 0 || static_cast<std::size_t>(index) >= groups.size() ? 0 : groups[static_cast<std::size_t>(index)];
}

void TileMap::ProcessGroups()
{
    const int width = tiles.width;
    const int height = tiles.height;
    const std::size_t count = static_cast<std::size_t>(GetTileCount());
    groups.assign(count, 0);
    // A tile is labelled when it is pushed, so every tile is pushed at most once.
    std::vector<int> pending;
    int label = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const int seed = x + y * width;
            if (IsBlocked(seed) || groups[static_cast<std::size_t>(seed)] != 0) continue;
            ++label;
            groups[static_cast<std::size_t>(seed)] = label;
            pending.push_back(seed);
            while (!pending.empty()) {
                const int tile = pending.back();
                pending.pop_back();
                const int tx = tile % width;
                const int ty = tile / width;
                // The inside test is evaluated first, so a neighbour past an edge is never read or
                // labelled.
                const auto visit = [&](bool inside, int next) {
                    if (inside && !IsBlocked(next) && groups[static_cast<std::size_t>(next)] == 0) {
                        groups[static_cast<std::size_t>(next)] = label;
                        pending.push_back(next);
                    }
                };
                visit(tx + 1 < width, tile + 1);
                visit(tx > 0, tile - 1);
                visit(ty + 1 < height, tile + width);
                visit(ty > 0, tile - width);
            }
        }
    }
}

std::vector<int> TileMap::GetNearestTiles(int x, int y, int radius) const
{
    const int width = tiles.width;
    const int height = tiles.height;
    std::vector<int> tiles;
    if (radius < 0) return tiles;
    const long long r = radius;
    // Working in long long keeps 8 * r and r * r from overflowing an int for large radii.
    tiles.reserve(static_cast<std::size_t>(std::min<long long>(8 * r, GetTileCount())));
    const long long firstRow = std::max<long long>(y - r, 0);
    const long long lastRow = std::min<long long>(y + r, height - 1LL);
    for (long long row = firstRow; row <= lastRow; ++row) {
        const long long dy = y - row;
        // Half the chord at this row, rounded down: r = 3 and dy = 2 give sqrt(5) = 2.23, so the
        // row covers columns x - 2 to x + 2.
        const auto halfWidth = static_cast<long long>(std::sqrt(static_cast<double>(r * r - dy * dy)));
        const long long firstColumn = std::max<long long>(x - halfWidth, 0);
        const long long lastColumn = std::min<long long>(x + halfWidth, width - 1LL);
        for (long long column = firstColumn; column <= lastColumn; ++column) {
            // Row and column are clamped to the map, so the index is in range. width and height
            // were read before the local vector shadowed the member.
            const int index = static_cast<int>(column + row * width);
            if (!IsBlocked(index)) tiles.push_back(index);
        }
    }
    return tiles;
}

std::shared_ptr<const TileSnapshot> TileMap::Snapshot() const
{
    if (!snapshot) snapshot = std::make_shared<const TileSnapshot>(tiles);
    return snapshot;
}
