#pragma once
// Tile maps drawn as text for tests: one string per row, '#' blocked.

#include "TileMap.h"

#include <string>
#include <vector>

inline TileMap MapFromArt(const std::vector<std::string>& rows, bool groups = true)
{
    TileMap map;
    map.SetSize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') map.SetTile(x, y, true);
    if (groups) map.ProcessGroups();
    return map;
}
