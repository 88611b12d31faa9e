#pragma once
// One path request: A* over a snapshot of the tile map with 8-directional
// moves, no corner cutting, step costs 10 and 14 and a truncated Euclidean
// heuristic in tiles. The open node with the smallest (f, tile index) is
// expanded first and an open node is re-parented only on a strictly smaller
// route cost, so every result is reproducible.
//
// Construction happens on the script thread (snapshot and goal replacement);
// Run may happen on any one thread; the script thread reads the result only
// after IsFinished is true.

#include "TileMap.h"

#include <atomic>
#include <memory>
#include <vector>

class Pathfinder {
public:
    // A goal in another map group than the start is replaced by the tile of
    // the start's group lying farthest along the straight line to the goal.
    // Throws std::bad_alloc when even the fallback result cannot be reserved.
    Pathfinder(const TileMap& map, int startX, int startY, int goalX, int goalY);
    Pathfinder(const Pathfinder&) = delete;
    Pathfinder& operator=(const Pathfinder&) = delete;

    // Searches, writes the path and then marks the job finished. The search
    // state exists only while Run runs. Never throws: a search that cannot
    // get memory for its state, or whose route would cost more than an int
    // holds, finishes with the fallback result.
    void Run() noexcept;
    // Ends a running search before its next step; Run then finishes with the
    // fallback result.
    void Cancel() { processing.store(false, std::memory_order_relaxed); }

    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    // x1, y1, x2, y2, ... goalX, goalY from the first tile after the start; or
    // startX, startY, goalX, goalY when there is no route. Valid once finished.
    const std::vector<int>& GetPath() const { return path; }

    int GetGoalX() const { return goalX; }
    int GetGoalY() const { return goalY; }

    // What this job's search measured, for benchmarks.
    struct Statistics {
        long long expansions = 0;
        long long peakOpen = 0;     // open nodes at most
        long long searchBytes = 0;  // the search state at its largest
    };
    Statistics GetStatistics() const { return statistics; }

private:
    void FindReachableGoal(const TileMap& map);
    bool Search();

    std::atomic<bool> processing{true};
    std::atomic<bool> finished{false};
    int startX, startY, goalX, goalY;
    std::shared_ptr<const TileSnapshot> tiles;
    std::vector<int> path;
    Statistics statistics;
};
