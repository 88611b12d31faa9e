#pragma once
// The script module Tarn.AI: the tile map and the table of path jobs, polled
// by id. Ids count 1, 2, 3... for the whole run and are never reused.

#include "HandleTable.h"
#include "IScriptModule.h"
#include "PathWorkers.h"
#include "Pathfinder.h"
#include "TileMap.h"

#include <vector>

namespace Tarn {

class AI : public IScriptModule {
public:
    AI() = default;
    // Cancels and joins every job still searching.
    ~AI() override;
    AI(const AI&) = delete;
    AI& operator=(const AI&) = delete;

    void Register(lua_State* L) override;

    void SetMapSize(int width, int height) { map.SetSize(width, height); }
    void SetMapTile(int x, int y, bool blocked) { map.SetTile(x, y, blocked); }
    void ProcessMapGroups() { map.ProcessGroups(); }
    std::vector<int> GetNearestTiles(int x, int y, int radius) const { return map.GetNearestTiles(x, y, radius); }

    int BeginPathfinding(int startX, int startY, int goalX, int goalY);
    // True once the search has ended; for an unknown id, true after a line on std::cerr.
    bool IsPathFound(int id) const;
    // The result of a finished job; otherwise empty after a line on std::cerr.
    std::vector<int> GetPath(int id) const;
    void DeletePath(int id);
    void DeleteAllPaths();

    // Back to the state of a new module (a game restarted in developer mode):
    // every path job ends, the map is emptied and ids count from 1 again.
    void Reset() override;

private:
    TileMap map;
    // Declared before the jobs: the workers outlive every job they may run.
    PathWorkers workers;
    HandleTable<Pathfinder> paths;
};

}  // namespace Tarn
