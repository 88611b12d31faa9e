/*
 * A plain A* search over a TileMap. Naive builds one PathNode per tile, row-major. If start and
 * goal lie in different groups, it first moves the goal to the furthest tile, along a straight
 * line from the start, that shares the start's group. Run keeps open and closed sets as arrays
 * indexed by tile and picks the lowest f by linear scan. Costs are recomputed by walking parent
 * chains. The path comes back as flat x, y pairs from the first step after the start to the goal.
 */
#include "Support/NaivePathfinder.h"

#include <cmath>
#include <cstdlib>

namespace {

struct PathNode {
    // f is -1 until the node is opened. index is x + y * width, its slot in nodes, openSet and
    // closedSet.
    int x, y, f, index, h;
    bool blocked;
    int group;
    PathNode* parent;
};

class Naive {
public:
    Naive(const TileMap& map, int sx, int sy, int gx, int gy)
        : startX(sx), startY(sy), goalX(gx), goalY(gy), width(map.GetWidth()), height(map.GetHeight())
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                nodes.push_back(
                    {x, y, -1, x + y * width, 0, map.IsBlocked(x + y * width), map.GetGroup(x, y), nullptr});
        PathNode* s = GetNode(startX, startY, true);
        PathNode* t = GetNode(goalX, goalY, true);
        // The constructor only ever moves the goal; a start or goal off the map skips this step.
        if (s != nullptr && t != nullptr && s->group != t->group) FindReachableGoal();
    }

    std::vector<int> Run()
    {
        openSet.assign(nodes.size(), nullptr);
        closedSet.assign(nodes.size(), nullptr);
        std::vector<PathNode*> stack;
        // A blocked or off-map start or goal yields null, so no search runs and the fallback below
        // is returned.
        PathNode* s = GetNode(startX, startY, false);
        PathNode* t = GetNode(goalX, goalY, false);
        if (s != nullptr && t != nullptr) {
            AddToOpen(s, nullptr);
            for (;;) {
                PathNode* best = nullptr;
                // Only a strictly smaller f replaces best, so on ties the lowest tile index wins.
                for (PathNode* node : openSet)
                    if (node != nullptr && (best == nullptr || node->f < best->f)) best = node;
                if (best == nullptr) break;
                if (best == t) {
                    // The walk stops at the start, which has no parent, so the start is left out
                    // of the path.
                    for (PathNode* node = t; node->parent != nullptr; node = node->parent) stack.push_back(node);
                    break;
                }
                openSet[best->index] = nullptr;
                closedSet[best->index] = best;
                for (PathNode* n : GetNeighbours(best)) AddToOpen(n, best);
            }
        }
        // No route, or a start equal to the goal (the stack stays empty), gives start then goal;
        // the goal may already have been moved.
        if (stack.empty()) return {startX, startY, goalX, goalY};
        std::vector<int> path;
        while (!stack.empty()) {
            path.push_back(stack.back()->x);
            path.push_back(stack.back()->y);
            stack.pop_back();
        }
        return path;
    }

private:
    PathNode* GetNode(int x, int y, bool includeBlocked)
    {
        if (x < 0 || x >= width || y < 0 || y >= height) return nullptr;
        PathNode* node = &nodes[x + y * width];
        return node->blocked && !includeBlocked ? nullptr : node;
    }

    int GetHeuristic(int x, int y) const
    {
        // Straight-line distance in tiles, truncated, while steps cost 10 or 14; a goal 3 across
        // and 4 down gives 5.
        return static_cast<int>(std::sqrt(static_cast<double>((goalX - x) * (goalX - x) + (goalY - y) * (goalY - y))));
    }

    static int GetCost(const PathNode* node)
    {
        int g = 0;
        for (; node->parent != nullptr; node = node->parent)
            g += (node->x == node->parent->x || node->y == node->parent->y) ? 10 : 14;
        return g;
    }

    std::vector<PathNode*> GetNeighbours(const PathNode* node)
    {
        const int x = node->x, y = node->y;
        PathNode* n = GetNode(x, y - 1, false);
        PathNode* s = GetNode(x, y + 1, false);
        PathNode* e = GetNode(x + 1, y, false);
        PathNode* w = GetNode(x - 1, y, false);
        std::vector<PathNode*> result;
        for (PathNode* p : {n, s, e, w})
            if (p != nullptr) result.push_back(p);
        const auto diagonal = [&](int dx, int dy, bool allowed) {
            PathNode* d = GetNode(x + dx, y + dy, false);
            if (d != nullptr && allowed) result.push_back(d);
        };
        // A diagonal is offered only when both orthogonal tiles beside it are open; up-left needs
        // the tiles above and to the left free.
        diagonal(-1, -1, n && w);
        diagonal(1, -1, n && e);
        diagonal(-1, 1, s && w);
        diagonal(1, 1, s && e);
        return result;
    }

    void AddToOpen(PathNode* node, PathNode* candidate)
    {
        // Closed nodes are never reopened.
        if (closedSet[node->index] != nullptr) return;
        if (openSet[node->index] == nullptr) {
            node->parent = candidate;
            node->h = GetHeuristic(node->x, node->y);
            node->f = GetCost(node) + node->h;
            openSet[node->index] = node;
            return;
        }
        // For an open node, the new parent is kept only when the chain cost drops; h is unchanged,
        // so f becomes the new g + h.
        PathNode* oldParent = node->parent;
        const int oldG = GetCost(node);
        node->parent = candidate;
        const int newG = GetCost(node);
        if (newG < oldG)
            node->f = newG + node->h;
        else
            node->parent = oldParent;
    }

    void FindReachableGoal()
    {
        const int dx = goalX - startX, dy = goalY - startY;
        // The axis with the larger change steps by one each iteration, and the other follows the
        // accumulated error.
        const bool steep = std::abs(dy) > std::abs(dx);
        std::vector<std::pair<int, int>> line;
        int major = steep ? startY : startX, minor = steep ? startX : startY;
        const int majorGoal = steep ? goalY : goalX, minorGoal = steep ? goalX : goalY;
        const double slope =
            major == majorGoal ? 0.0 : std::abs(minorGoal - minor) / static_cast<double>(std::abs(majorGoal - major));
        double e = 0.0;
        while (true) {
            line.push_back(steep ? std::make_pair(minor, major) : std::make_pair(major, minor));
            if (major == majorGoal) break;
            major += majorGoal > major ? 1 : -1;
            e += slope;
            // The error steps the minor axis once it reaches a half. From (0,0) to (4,2), slope
            // 0.5 gives (0,0), (1,1), (2,1), (3,2), (4,2).
            if (std::abs(e) >= 0.5) {
                e -= 1.0;
                minor += minorGoal > minor ? 1 : -1;
            }
        }
        int answerX = goalX, answerY = goalY;
        PathNode* start = GetNode(startX, startY, false);
        if (start != nullptr) {
            // The last tile on the line in the start's group wins. The open start is itself on the
            // line, so at worst the goal becomes the start.
            for (const auto& [x, y] : line) {
                PathNode* tile = GetNode(x, y, false);
                if (tile != nullptr && tile->group == start->group) {
                    answerX = x;
                    answerY = y;
                }
            }
        }
        goalX = answerX;
        goalY = answerY;
    }

    int startX, startY, goalX, goalY, width, height;
    std::vector<PathNode> nodes;
    std::vector<PathNode*> openSet, closedSet;
};

}  // namespace

std::vector<int> NaivePath(const TileMap& map, int startX, int startY, int goalX, int goalY)
{
    return Naive(map, startX, startY, goalX, goalY).Run();
}
