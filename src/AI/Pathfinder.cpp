#include "AI/Pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Neighbours in the order they are offered to the open set: N, S, E, W, then
// the diagonals NW, NE, SW, SE (each only when both its straight neighbours
// are walkable: no corner cutting).
struct Direction {
    int dx, dy, cost;
};
constexpr Direction directions[8] = {
    {0, -1, 10}, {0, 1, 10}, {1, 0, 10}, {-1, 0, 10}, {-1, -1, 14}, {1, -1, 14}, {-1, 1, 14}, {1, 1, 14},
};

// Per-tile search state: the low two bits hold the state, the next four the
// direction (1-8) in which the node was reached from its parent, 0 for none.
constexpr std::uint8_t unvisited = 0;
constexpr std::uint8_t open = 1;
constexpr std::uint8_t closed = 2;

int Heuristic(int x, int y, int goalX, int goalY)
{
    const long long dx = goalX - x;
    const long long dy = goalY - y;
    return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Heap keys order by f, then by tile index.
std::uint64_t Key(int f, int index)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(f)) << 32 | static_cast<std::uint32_t>(index);
}

}  // namespace

Pathfinder::Pathfinder(const TileMap& map, int startX, int startY, int goalX, int goalY)
    : startX(startX), startY(startY), goalX(goalX), goalY(goalY), tiles(map.Snapshot())
{
    FindReachableGoal(map);
}

void Pathfinder::FindReachableGoal(const TileMap& map)
{
    const auto onMap = [&](int x, int y) { return x >= 0 && x < map.GetWidth() && y >= 0 && y < map.GetHeight(); };
    if (!onMap(startX, startY) || !onMap(goalX, goalY)) return;
    const int startGroup = map.GetGroup(startX, startY);
    if (startGroup == map.GetGroup(goalX, goalY)) return;
    if (map.IsBlocked(startX + startY * map.GetWidth())) return;

    // Walk the line from start to goal; the last tile of the start's group wins.
    const bool steep = std::abs(goalY - startY) > std::abs(goalX - startX);
    int major = steep ? startY : startX;
    int minor = steep ? startX : startY;
    const int majorEnd = steep ? goalY : goalX;
    const int minorEnd = steep ? goalX : goalY;
    const int majorStep = majorEnd >= major ? 1 : -1;
    const int minorStep = minorEnd > minor ? 1 : -1;
    const int majorLength = std::abs(majorEnd - major);
    const double slope = majorLength == 0 ? 0.0 : std::abs(minorEnd - minor) / static_cast<double>(majorLength);
    double error = 0.0;
    int answerX = goalX;
    int answerY = goalY;
    for (;; major += majorStep) {
        const int x = steep ? minor : major;
        const int y = steep ? major : minor;
        if (!map.IsBlocked(x + y * map.GetWidth()) && map.GetGroup(x, y) == startGroup) {
            answerX = x;
            answerY = y;
        }
        if (major == majorEnd) break;
        error += slope;
        if (std::abs(error) >= 0.5) {
            error -= 1.0;
            minor += minorStep;
        }
    }
    goalX = answerX;
    goalY = answerY;
}

void Pathfinder::Run()
{
    if (!Search()) path = {startX, startY, goalX, goalY};
    tiles.reset();
    processing.store(false, std::memory_order_relaxed);
    finished.store(true, std::memory_order_release);
}

bool Pathfinder::Search()
{
    const TileSnapshot& map = *tiles;
    const int width = map.width;
    const int height = map.height;
    const auto walkable = [&](int x, int y) {
        return x >= 0 && x < width && y >= 0 && y < height && !map.IsBlocked(x + y * width);
    };
    if (!walkable(startX, startY) || !walkable(goalX, goalY)) return false;

    // g and f are read only for visited tiles, so they need no initial values.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<int[]> g(new int[count]);
    std::unique_ptr<int[]> f(new int[count]);
    std::vector<std::uint8_t> meta(count, unvisited);
    // Entries of nodes closed or improved since they were pushed are skipped.
    std::vector<std::uint64_t> heap;
    const auto push = [&](int index) {
        heap.push_back(Key(f[index], index));
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
        statistics.peakHeapEntries = std::max<long long>(statistics.peakHeapEntries, static_cast<long long>(heap.size()));
    };

    statistics = {};
    const int start = startX + startY * width;
    const int goal = goalX + goalY * width;
    g[start] = 0;
    f[start] = Heuristic(startX, startY, goalX, goalY);
    meta[start] = open;
    push(start);

    while (processing.load(std::memory_order_relaxed)) {
        int current = -1;
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            const std::uint64_t key = heap.back();
            heap.pop_back();
            const auto index = static_cast<int>(key & 0xFFFFFFFFu);
            if ((meta[index] & 3) == open && f[index] == static_cast<int>(key >> 32)) {
                current = index;
                break;
            }
        }
        if (current < 0) return false;
        if (current == goal) {
            std::vector<int> route;  // goal first, start excluded
            for (int node = goal; (meta[node] >> 2) != 0;) {
                route.push_back(node);
                const Direction& reached = directions[(meta[node] >> 2) - 1];
                node -= reached.dx + reached.dy * width;
            }
            path.reserve(route.size() * 2);
            for (auto node = route.rbegin(); node != route.rend(); ++node) {
                path.push_back(*node % width);
                path.push_back(*node / width);
            }
            return !path.empty();
        }
        meta[current] = static_cast<std::uint8_t>((meta[current] & ~3) | closed);
        ++statistics.expansions;

        const int x = current % width;
        const int y = current / width;
        const bool step[4] = {walkable(x, y - 1), walkable(x, y + 1), walkable(x + 1, y), walkable(x - 1, y)};
        const bool diagonal[4] = {step[0] && step[3] && walkable(x - 1, y - 1), step[0] && step[2] && walkable(x + 1, y - 1),
                                  step[1] && step[3] && walkable(x - 1, y + 1), step[1] && step[2] && walkable(x + 1, y + 1)};
        for (int k = 0; k < 8; ++k) {
            if (!(k < 4 ? step[k] : diagonal[k - 4])) continue;
            const Direction& d = directions[k];
            const int node = current + d.dx + d.dy * width;
            const std::uint8_t state = meta[node] & 3;
            if (state == closed) continue;
            const int cost = g[current] + d.cost;
            const auto reached = static_cast<std::uint8_t>(open | (k + 1) << 2);
            if (state == unvisited) {
                g[node] = cost;
                f[node] = cost + Heuristic(x + d.dx, y + d.dy, goalX, goalY);
            } else if (cost < g[node]) {
                f[node] += cost - g[node];
                g[node] = cost;
            } else {
                continue;
            }
            meta[node] = reached;
            push(node);
        }
    }
    return false;
}
