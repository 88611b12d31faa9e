#include "Pathfinder.h"

#include <algorithm>
#include <climits>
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

// The map inside a border of walls, so neighbour tests need no bounds checks,
// with the per-tile search state: meta (state and arrival direction) and g
// (route cost, read only for visited tiles, so it needs no initial values).
// Node numbers keep the row-major order of tile indices, so ties break the
// same way as on the map.
class FramedGrid {
public:
    explicit FramedGrid(const TileSnapshot& map)
        : width(map.width), stride(map.width + 2),
          count(static_cast<std::size_t>(stride) * static_cast<std::size_t>(map.height + 2)), meta(count),
          g(count), offsets{-stride, stride, 1, -1, -stride - 1, -stride + 1, stride - 1, stride + 1}
    {
        std::fill_n(meta.Data(), stride, wall);
        std::fill_n(meta.Data() + count - static_cast<std::size_t>(stride), stride, wall);
        for (int y = 0; y < map.height; ++y) {
            std::uint8_t* row = meta.Data() + static_cast<std::size_t>(y + 1) * stride + 1;
            row[-1] = wall;
            row[width] = wall;
            for (int x = 0; x < width; ++x) row[x] = map.IsBlocked(x + y * width) ? wall : unvisited;
        }
    }

    int Node(int x, int y) const { return (x + 1) + (y + 1) * stride; }
    int X(int node) const { return node % stride - 1; }
    int Y(int node) const { return node / stride - 1; }
    // The neighbour in direction k (an index into `directions`).
    int Neighbour(int node, int k) const { return node + offsets[k]; }
    // The tile the node was reached from, by its recorded arrival direction.
    bool HasParent(int node) { return (Meta(node) >> 2) != 0; }
    int Parent(int node) { return node - offsets[(Meta(node) >> 2) - 1]; }
    std::uint8_t& Meta(int node) { return meta[static_cast<std::size_t>(node)]; }
    int& Cost(int node) { return g[static_cast<std::size_t>(node)]; }
    long long Bytes() const { return static_cast<long long>(count * (sizeof(int) + 1)); }

private:
    const int width;
    const int stride;
    const std::size_t count;
    SearchArray<std::uint8_t> meta;
    SearchArray<int> g;
    const int offsets[8];
};

// The open set as buckets of node numbers, one per f value. The heuristic
// changes by at most 2 per step while a step costs at least 10, so a node
// opened or improved from the expanded one gets an f between 8 and 16 above
// it: the bucket being expanded never receives entries, and a ring of 32
// buckets covers every f in the open set. Each bucket is sorted once when its
// turn comes and then taken in node order. Entries of nodes closed or improved
// since stay in place; the search skips them.
class OpenSet {
public:
    OpenSet(int node, int f) : lowestF(f), bucket(&buckets[f & mask]) { Push(node, f); }

    void Push(int node, int f) { buckets[f & mask].push_back(node); }
    // The search reports each node entering or leaving the open state; the
    // count is how Next knows the set is empty. NodeOpened returns the count.
    long long NodeOpened() { return ++openNodes; }
    void NodeClosed() { --openNodes; }
    // The next entry of the lowest f still holding open nodes; false once no
    // node is open and the current bucket is used up.
    bool Next(int& node)
    {
        while (next == bucket->size()) {
            bucket->clear();
            if (openNodes == 0) return false;
            bucket = &buckets[++lowestF & mask];
            if (!std::is_sorted(bucket->begin(), bucket->end())) std::sort(bucket->begin(), bucket->end());
            next = 0;
        }
        node = (*bucket)[next++];
        return true;
    }
    int LowestF() const { return lowestF; }
    long long Bytes() const
    {
        long long bytes = 0;
        for (const std::vector<int>& b : buckets) bytes += static_cast<long long>(b.capacity() * sizeof(int));
        return bytes;
    }

private:
    static constexpr int bucketCount = 32;
    static constexpr int mask = bucketCount - 1;
    std::vector<int> buckets[bucketCount];
    int lowestF;
    std::vector<int>* bucket;
    std::size_t next = 0;
    long long openNodes = 1;
};

// Follows the arrival directions back from the goal and writes the route
// from the first tile after the start to the goal as x, y pairs.
void TraceRoute(FramedGrid& grid, int goal, std::vector<int>& path)
{
    std::vector<int> route;  // goal first, start excluded
    for (int node = goal; grid.HasParent(node); node = grid.Parent(node)) route.push_back(node);
    path.reserve(route.size() * 2);
    for (auto node = route.rbegin(); node != route.rend(); ++node) {
        path.push_back(grid.X(*node));
        path.push_back(grid.Y(*node));
    }
}

}  // namespace

Pathfinder::Pathfinder(const TileMap& map, int startX, int startY, int goalX, int goalY)
    : startX(startX), startY(startY), goalX(goalX), goalY(goalY), tiles(map.Snapshot())
{
    path.reserve(4);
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

void Pathfinder::Run() noexcept
{
    // Whatever happens in the search (no memory for its state on a huge map),
    // the job ends with a result: the fallback needs no allocation, as its
    // four numbers fit the capacity reserved at construction.
    bool found = false;
    try {
        found = Search();
    } catch (...) {
        found = false;
    }
    if (!found) path.assign({startX, startY, goalX, goalY});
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

    FramedGrid grid(map);
    const auto heuristic = [&](int node) { return Heuristic(grid.X(node), grid.Y(node), goalX, goalY); };
    // Costs stay below this, so g + step + heuristic never passes INT_MAX; a
    // route that would cost more counts as no route (only conceivable on
    // maps of hundreds of millions of tiles).
    const int costLimit = INT_MAX - directions[7].cost - Heuristic(0, 0, width, height);

    statistics = {};
    const int start = grid.Node(startX, startY);
    const int goal = grid.Node(goalX, goalY);
    grid.Cost(start) = 0;
    grid.Meta(start) = openState;
    OpenSet open(start, heuristic(start));
    const auto account = [&] { statistics.searchBytes = grid.Bytes() + open.Bytes(); };

    int current = 0;
    while (processing.load(std::memory_order_relaxed)) {
        if (!open.Next(current)) {
            account();
            return false;
        }
        const int currentG = grid.Cost(current);
        if ((grid.Meta(current) & 3) != openState || currentG + heuristic(current) != open.LowestF()) continue;
        if (current == goal) {
            account();
            TraceRoute(grid, goal, path);
            return !path.empty();
        }
        open.NodeClosed();
        std::uint8_t& currentMeta = grid.Meta(current);
        currentMeta = static_cast<std::uint8_t>((currentMeta & ~3) | closed);
        ++statistics.expansions;
        if (currentG > costLimit) continue;

        const auto passable = [&](int k) { return grid.Meta(grid.Neighbour(current, k)) != wall; };
        const bool n = passable(0), s = passable(1), e = passable(2), w = passable(3);
        const bool allowed[8] = {n, s, e, w, n && w, n && e, s && w, s && e};
        for (int k = 0; k < 8; ++k) {
            if (!allowed[k]) continue;
            const int node = grid.Neighbour(current, k);
            std::uint8_t& state = grid.Meta(node);
            if (state == wall || (state & 3) == closed) continue;
            int& nodeG = grid.Cost(node);
            const int newG = currentG + directions[k].cost;
            if (state == unvisited) {
                statistics.peakOpen = std::max(statistics.peakOpen, open.NodeOpened());
            } else if (newG >= nodeG) {
                continue;
            }
            nodeG = newG;
            open.Push(node, newG + heuristic(node));
            state = static_cast<std::uint8_t>(openState | (k + 1) << 2);
        }
    }
    return false;
}
