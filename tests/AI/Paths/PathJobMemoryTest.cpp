// Path jobs whose search cannot get memory, in a child process whose address
// space is limited: every job still finishes, with the fallback result, on a
// worker thread and on the inline path taken when no thread can start.

#include "PathWorkers.h"
#include "Pathfinder.h"
#include "TileMap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARN_LIMITS_ADDRESS_SPACE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARN_LIMITS_ADDRESS_SPACE 0
#endif
#endif
#ifndef TARN_LIMITS_ADDRESS_SPACE
#define TARN_LIMITS_ADDRESS_SPACE 1
#endif

namespace {

// Bytes of address space the process uses now.
long long AddressSpaceInUse()
{
    long long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// Runs body in a child process whose address space may grow by `headroom`
// bytes only; the child's exit code is body's result (0: as expected).
int RunLimited(long long headroom, int (*body)(const TileMap&))
{
    // 20000 x 20000 tiles: the map is 50 MB, a search would need 2 GB.
    TileMap map;
    map.SetSize(20000, 20000);
    map.Snapshot();
    const pid_t child = fork();
    if (child == 0) {
        const auto limit = static_cast<rlim_t>(AddressSpaceInUse() + headroom);
        const rlimit address{limit, limit};
        if (setrlimit(RLIMIT_AS, &address) != 0) _exit(3);
        _exit(body(map));
    }
    // The child must end well within the deadline: a job that never finishes
    // is the fault under test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SearchAndExpectFallback(const TileMap& map, PathWorkers& workers)
{
    Pathfinder job(map, 0, 0, 19999, 19999);
    workers.Submit(job);
    // Polled as a script would; the parent's deadline ends a job that never finishes.
    while (!job.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    workers.Withdraw(job);
    return job.IsFinished() && job.GetPath() == std::vector<int>{0, 0, 19999, 19999} ? 0 : 1;
}

TEST(PathJobMemoryTest, SearchWithoutMemoryFinishesWithTheFallback)
{
    if (!TARN_LIMITS_ADDRESS_SPACE) GTEST_SKIP() << "sanitizers reserve more address space than any limit allows";
    // Room for worker threads, not for the search.
    EXPECT_EQ(RunLimited(256LL << 20,
                         [](const TileMap& map) {
                             PathWorkers workers(2);
                             return SearchAndExpectFallback(map, workers);
                         }),
              0);
}

TEST(PathJobMemoryTest, InlineSearchWithoutMemoryFinishesWithTheFallback)
{
    if (!TARN_LIMITS_ADDRESS_SPACE) GTEST_SKIP() << "sanitizers reserve more address space than any limit allows";
    // Not even room for a thread's stack: the job runs inside Submit.
    EXPECT_EQ(RunLimited(1LL << 20,
                         [](const TileMap& map) {
                             PathWorkers workers(2);
                             return SearchAndExpectFallback(map, workers);
                         }),
              0);
}

}  // namespace
