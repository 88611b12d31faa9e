#pragma once
// A deliberately simple path search, the reference the fast one must match
// exactly: one node per tile, an open set scanned from index 0 for the
// smallest f (so ties go to the lowest tile index), route costs summed along
// parent chains. Slow on purpose; tests and the path benchmark compare the
// engine's search against it.

#include "TileMap.h"

#include <vector>

std::vector<int> NaivePath(const TileMap& map, int startX, int startY, int goalX, int goalY);
