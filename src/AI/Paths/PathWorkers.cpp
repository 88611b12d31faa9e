/*
 * Runs path searches on threads started on demand up to maxThreads, fed from a first-in first-out
 * queue guarded by one mutex. Submit queues a job and wakes one worker; Work runs it with the lock
 * released and then signals jobDone, which Withdraw waits on when the job is no longer queued. If
 * no worker exists or the queue cannot grow, Submit runs the job on the calling thread.
 */
#include "PathWorkers.h"

#include "Pathfinder.h"

#include <algorithm>
#include <new>
#include <system_error>

PathWorkers::PathWorkers(unsigned threads)
    : maxThreads(threads != 0 ? threads : std::max(2u, std::thread::hardware_concurrency()))
{
}

PathWorkers::~PathWorkers()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        // Dropping the queued jobs makes each worker return as soon as its current job ends.
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& thread : threads) thread.join();
}

bool PathWorkers::StartWorker()
{
    if (cannotStartThreads) return false;
    try {
        threads.emplace_back(&PathWorkers::Work, this);
        return true;
    } catch (const std::system_error&) {
        // A system_error marks thread creation as failed for good, so later calls stop trying.
        cannotStartThreads = true;
        return false;
    } catch (const std::bad_alloc&) {
        return false;  // perhaps later
    }
}

void PathWorkers::Submit(Pathfinder& job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Workers are started as requests arrive, up to the pool size.
        if (threads.size() < maxThreads) StartWorker();
        if (!threads.empty() && Enqueue(job)) {
            wake.notify_one();
            return;
        }
    }
    job.Run();
}

bool PathWorkers::Enqueue(Pathfinder& job)
{
    try {
        queue.push_back(&job);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void PathWorkers::Withdraw(Pathfinder& job)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto queued = std::find(queue.begin(), queue.end(), &job);
    if (queued != queue.end()) {
        queue.erase(queued);
        return;
    }
    jobDone.wait(lock, [&] { return job.IsFinished(); });
}

void PathWorkers::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        Pathfinder* job = queue.front();
        queue.pop_front();
        lock.unlock();
        job->Run();
        lock.lock();
        jobDone.notify_all();
    }
}
