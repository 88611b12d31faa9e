#include "AI.h"

#include <iostream>

namespace Tarn {

AI::~AI() { DeleteAllPaths(); }

int AI::BeginPathfinding(int startX, int startY, int goalX, int goalY)
{
    auto job = std::make_unique<Pathfinder>(map, startX, startY, goalX, goalY);
    Pathfinder& started = *job;
    paths[++lastPathId] = std::move(job);
    workers.Submit(started);
    return lastPathId;
}

bool AI::IsPathFound(int id) const
{
    const auto job = paths.find(id);
    if (job == paths.end()) {
        std::cerr << "Incorrect path ID : " << id << std::endl;
        return true;
    }
    return job->second->IsFinished();
}

std::vector<int> AI::GetPath(int id) const
{
    const auto job = paths.find(id);
    if (job != paths.end() && job->second->IsFinished()) return job->second->GetPath();
    std::cerr << "Path " << id << " is processing" << std::endl;
    return {};
}

void AI::DeletePath(int id)
{
    const auto job = paths.find(id);
    if (job == paths.end()) return;
    job->second->Cancel();
    workers.Withdraw(*job->second);
    paths.erase(job);
}

void AI::Reset()
{
    DeleteAllPaths();
    map = TileMap();
    lastPathId = 0;
}

void AI::DeleteAllPaths()
{
    // Cancel everything first so queued and running searches end together.
    for (auto& [id, job] : paths) job->Cancel();
    for (auto& [id, job] : paths) workers.Withdraw(*job);
    paths.clear();
}

}  // namespace Tarn
