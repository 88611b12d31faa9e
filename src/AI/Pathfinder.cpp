#include "AI/Pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <sys/mman.h>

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
// Blocked tiles and the border are walls.
constexpr std::uint8_t unvisited = 0;
constexpr std::uint8_t openState = 1;
constexpr std::uint8_t closed = 2;
constexpr std::uint8_t wall = 0xFF;

constexpr int bucketCount = 32;

int Heuristic(int x, int y, int goalX, int goalY)
{
    const long long dx = goalX - x;
    const long long dy = goalY - y;
    return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Search state for one run, released when the run ends. Large maps get
// their state from the kernel in huge pages where it allows, which spares
// hundreds of thousands of page faults per search.
template <typename T>
class SearchArray {
public:
    explicit SearchArray(std::size_t count) : bytes(count * sizeof(T))
    {
        if (bytes >= hugeThreshold) {
            void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory != MAP_FAILED) {
                ::madvise(memory, bytes, MADV_HUGEPAGE);
                data = static_cast<T*>(memory);
                return;
            }
        }
        data = new T[count];
        bytes = 0;
    }
    ~SearchArray()
    {
        if (bytes != 0)
            ::munmap(data, bytes);
        else
            delete[] data;
    }
    SearchArray(const SearchArray&) = delete;
    SearchArray& operator=(const SearchArray&) = delete;

    T& operator[](std::size_t index) { return data[index]; }
    T* Data() { return data; }

private:
    static constexpr std::size_t hugeThreshold = std::size_t{4} << 20;
    T* data = nullptr;
    std::size_t bytes;  // non-zero when mapped
};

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
    const auto onMap = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    if (!onMap(startX, startY) || !onMap(goalX, goalY) || map.IsBlocked(startX + startY * width) ||
        map.IsBlocked(goalX + goalY * width))
        return false;

    // The search runs on a copy framed by a border of blocked tiles, so
    // neighbour tests need no bounds checks. Framed indices keep the
    // row-major order of tile indices, so ties break the same way.
    const int stride = width + 2;
    const std::size_t count = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height + 2);
    SearchArray<std::uint8_t> meta(count);
    std::fill_n(meta.Data(), stride, wall);
    std::fill_n(meta.Data() + count - static_cast<std::size_t>(stride), stride, wall);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = meta.Data() + static_cast<std::size_t>(y + 1) * stride + 1;
        row[-1] = wall;
        row[width] = wall;
        for (int x = 0; x < width; ++x) row[x] = map.IsBlocked(x + y * width) ? wall : unvisited;
    }
    // Route costs are read only for visited tiles, so they need no initial
    // values; f is g plus the heuristic, recomputed where needed.
    SearchArray<int> g(count);
    const auto heuristic = [&](int node) { return Heuristic(node % stride - 1, node / stride - 1, goalX, goalY); };

    // The open set as buckets of tile indices, one per f value. The heuristic
    // changes by at most 2 per step while a step costs at least 10, so a node
    // opened or improved from the expanded one gets an f between 8 and 16
    // above it: the bucket being expanded never receives entries, and a ring
    // of 32 buckets covers every f in the open set. Each bucket is sorted once
    // when its turn comes and then taken in tile-index order. Entries of nodes
    // closed or improved since are skipped.
    std::vector<int> buckets[bucketCount];
    long long openCount = 0;
    const auto open = [&](int node, int f) { buckets[f & (bucketCount - 1)].push_back(node); };
    const int offsets[8] = {-stride, stride, 1, -1, -stride - 1, -stride + 1, stride - 1, stride + 1};

    statistics = {};
    const int start = (startX + 1) + (startY + 1) * stride;
    const int goal = (goalX + 1) + (goalY + 1) * stride;
    g[static_cast<std::size_t>(start)] = 0;
    meta[static_cast<std::size_t>(start)] = openState;
    int lowestF = heuristic(start);
    open(start, lowestF);
    openCount = 1;
    std::vector<int>* bucket = &buckets[lowestF & (bucketCount - 1)];
    std::size_t next = 0;

    const auto account = [&] {
        long long bytes = static_cast<long long>(count * (sizeof(int) + 1));
        for (const std::vector<int>& b : buckets) bytes += static_cast<long long>(b.capacity() * sizeof(int));
        statistics.searchBytes = bytes;
    };
    while (processing.load(std::memory_order_relaxed)) {
        if (next == bucket->size()) {
            bucket->clear();
            if (openCount == 0) {
                account();
                return false;
            }
            bucket = &buckets[++lowestF & (bucketCount - 1)];
            if (!std::is_sorted(bucket->begin(), bucket->end())) std::sort(bucket->begin(), bucket->end());
            next = 0;
            continue;
        }
        const int current = (*bucket)[next++];
        const int currentG = g[static_cast<std::size_t>(current)];
        if ((meta[static_cast<std::size_t>(current)] & 3) != openState || currentG + heuristic(current) != lowestF)
            continue;
        if (current == goal) {
            account();
            std::vector<int> route;  // goal first, start excluded
            for (int node = goal; (meta[static_cast<std::size_t>(node)] >> 2) != 0;) {
                route.push_back(node);
                node -= offsets[(meta[static_cast<std::size_t>(node)] >> 2) - 1];
            }
            path.reserve(route.size() * 2);
            for (auto node = route.rbegin(); node != route.rend(); ++node) {
                path.push_back(*node % stride - 1);
                path.push_back(*node / stride - 1);
            }
            return !path.empty();
        }
        --openCount;
        std::uint8_t& currentMeta = meta[static_cast<std::size_t>(current)];
        currentMeta = static_cast<std::uint8_t>((currentMeta & ~3) | closed);
        ++statistics.expansions;

        const auto passable = [&](int k) { return meta[static_cast<std::size_t>(current + offsets[k])] != wall; };
        const bool n = passable(0), s = passable(1), e = passable(2), w = passable(3);
        const bool allowed[8] = {n, s, e, w, n && w, n && e, s && w, s && e};
        for (int k = 0; k < 8; ++k) {
            if (!allowed[k]) continue;
            const int node = current + offsets[k];
            std::uint8_t& state = meta[static_cast<std::size_t>(node)];
            if (state == wall || (state & 3) == closed) continue;
            int& nodeG = g[static_cast<std::size_t>(node)];
            const int newG = currentG + directions[k].cost;
            if (state == unvisited) {
                statistics.peakOpen = std::max(statistics.peakOpen, ++openCount);
            } else if (newG >= nodeG) {
                continue;
            }
            nodeG = newG;
            open(node, newG + heuristic(node));
            state = static_cast<std::uint8_t>(openState | (k + 1) << 2);
        }
    }
    return false;
}
