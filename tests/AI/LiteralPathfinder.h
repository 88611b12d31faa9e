#pragma once
// A word-for-word transcription of the path search's defining rules: a node
// grid snapshot, the open set scanned from index 0 for the smallest f, route
// costs summed along parent chains. Slow on purpose; it exists to check the
// fast search against.

#include "AI/TileMap.h"

#include <vector>

std::vector<int> LiteralPath(const TileMap& map, int startX, int startY, int goalX, int goalY);
