/*
 * Owns the path jobs: each request becomes a Pathfinder held in the handle table and run by the
 * worker pool, and scripts poll it by id. Every deletion cancels a job, withdraws it from the pool
 * and only then drops it, so no worker is left running a freed job.
 */
#include "AI.h"

#include <iostream>
#include <memory>

namespace Tarn {

AI::~AI() { DeleteAllPaths(); }

int AI::BeginPathfinding(int startX, int startY, int goalX, int goalY)
{
    auto job = std::make_unique<Pathfinder>(map, startX, startY, goalX, goalY);
    // The reference stays valid after the pointer moves into the table, since the Pathfinder
    // itself does not move.
    Pathfinder& started = *job;
    const int id = paths.Add(std::move(job));
    workers.Submit(started);
    return id;
}

bool AI::IsPathFound(int id) const
{
    const Pathfinder* job = paths.Find(id);
    if (job == nullptr) {
        std::cerr << "Incorrect path ID : " << id << std::endl;
        return true;
    }
    return job->IsFinished();
}

std::vector<int> AI::GetPath(int id) const
{
    const Pathfinder* job = paths.Find(id);
    if (job != nullptr && job->IsFinished()) return job->GetPath();
    std::cerr << "Path " << id << " is processing" << std::endl;
    return {};
}

void AI::DeletePath(int id)
{
    Pathfinder* job = paths.Find(id);
    if (job == nullptr) return;
    job->Cancel();
    workers.Withdraw(*job);
    paths.Remove(id);
}

void AI::Reset()
{
    DeleteAllPaths();
    paths.Reset();
    map = TileMap();
}

void AI::DeleteAllPaths()
{
    // Cancel everything first so queued and running searches end together.
    paths.ForEach([](Pathfinder& job) { job.Cancel(); });
    paths.ForEach([this](Pathfinder& job) { workers.Withdraw(job); });
    paths.Clear();
}

}  // namespace Tarn
