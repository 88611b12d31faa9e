#pragma once
// A small pool of worker threads that run path searches in request order.
// A thousand simultaneous requests on two cores finish sooner on a few
// threads than on a thousand; the observable behaviour of a job (it runs off
// the script thread, is polled, can be cancelled and joined) is the same.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class Pathfinder;

class PathWorkers {
public:
    // threads == 0: one per core, at least two.
    explicit PathWorkers(unsigned threads = 0);
    // Joins the workers; jobs still queued are dropped unrun.
    ~PathWorkers();
    PathWorkers(const PathWorkers&) = delete;
    PathWorkers& operator=(const PathWorkers&) = delete;

    // Queues the job. When no worker thread can be started at all, or the
    // queue cannot grow, the job runs here instead, so it always finishes.
    void Submit(Pathfinder& job);
    // After this the pool no longer refers to the job: a queued job is taken
    // out unrun, a running one is waited for (cancel it first to be quick).
    void Withdraw(Pathfinder& job);

private:
    bool StartWorker();
    // False when there is no memory for one more queue entry.
    bool Enqueue(Pathfinder& job);
    void Work();

    const unsigned maxThreads;
    std::mutex mutex;
    std::condition_variable wake;     // a job was queued, or stopping
    std::condition_variable jobDone;  // a worker finished a job
    std::deque<Pathfinder*> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
    bool cannotStartThreads = false;
};
