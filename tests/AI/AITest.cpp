/*
 * Drives the AI module through its public calls: path jobs get ids that count up from 1, run in
 * the background and are polled with IsPathFound, read with GetPath and removed with DeletePath or
 * DeleteAllPaths. SetMapSize, SetMapTile and ProcessMapGroups must come before a job, and each job
 * keeps the map as it was when it began. Unknown ids answer on stderr instead of failing, which
 * CapturedStderr checks. The stress test mixes all these calls and leaves jobs running for the
 * module's destructor.
 */
#include "AI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using Tarn::AI;

// Polls until the job is found, with a deadline instead of a fixed sleep.
bool WaitFound(const AI& ai, int id)
{
    // A search that never finishes returns false after 30 seconds, so the ASSERT fails instead of
    // hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ai.IsPathFound(id)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::string CapturedStderr(const std::function<void()>& action)
{
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

TEST(AITest, IdsCountOnAndResultsStay)
{
    AI ai;
    ai.SetMapSize(4, 1);
    ai.ProcessMapGroups();
    EXPECT_EQ(ai.BeginPathfinding(0, 0, 3, 0), 1);
    EXPECT_EQ(ai.BeginPathfinding(3, 0, 0, 0), 2);
    ASSERT_TRUE(WaitFound(ai, 1));
    // A path is flat x, y pairs without the start: (0,0) to (3,0) gives 1,0 2,0 3,0. Reading it
    // twice gives the same result.
    EXPECT_EQ(ai.GetPath(1), (std::vector<int>{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(ai.GetPath(1), (std::vector<int>{1, 0, 2, 0, 3, 0}));
    ai.DeleteAllPaths();
    EXPECT_EQ(ai.BeginPathfinding(0, 0, 0, 0), 3);
    ASSERT_TRUE(WaitFound(ai, 3));
    EXPECT_EQ(ai.GetPath(3), (std::vector<int>{0, 0, 0, 0}));
}

TEST(AITest, UnknownIdsAnswerWithAMessage)
{
    AI ai;
    bool found = false;
    // An unknown id counts as found, so a polling loop on it still ends.
    EXPECT_EQ(CapturedStderr([&] { found = ai.IsPathFound(0); }), "Incorrect path ID : 0\n");
    EXPECT_TRUE(found);
    std::vector<int> path{9};
    EXPECT_EQ(CapturedStderr([&] { path = ai.GetPath(99); }), "Path 99 is processing\n");
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(CapturedStderr([&] { ai.DeletePath(5); }), "");
}

TEST(AITest, DeletingARunningSearchJoinsIt)
{
    AI ai;
    // A 1500 x 1500 search is large enough that GetPath likely runs before it ends; timing cannot
    // be forced, so the check only applies if the job is still running.
    ai.SetMapSize(1500, 1500);
    ai.ProcessMapGroups();
    const int id = ai.BeginPathfinding(0, 0, 1499, 1499);
    std::vector<int> early;
    const std::string message = CapturedStderr([&] { early = ai.GetPath(id); });
    if (!ai.IsPathFound(id)) {
        EXPECT_TRUE(early.empty());
        EXPECT_EQ(message, "Path 1 is processing\n");
    }
    ai.DeletePath(id);
    EXPECT_EQ(CapturedStderr([&] { EXPECT_TRUE(ai.IsPathFound(id)); }), "Incorrect path ID : 1\n");
}

TEST(AITest, JobsSeeTheMapOfTheirCreation)
{
    AI ai;
    ai.SetMapSize(3, 1);
    ai.ProcessMapGroups();
    const int first = ai.BeginPathfinding(0, 0, 2, 0);
    // Groups are not reprocessed, so the second job finds no route and falls back to start and
    // goal, while the first still walks the unblocked row.
    ai.SetMapTile(1, 0, true);
    const int second = ai.BeginPathfinding(0, 0, 2, 0);
    ASSERT_TRUE(WaitFound(ai, first) && WaitFound(ai, second));
    EXPECT_EQ(ai.GetPath(first), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(ai.GetPath(second), (std::vector<int>{0, 0, 2, 0}));
}

// Many jobs created, polled, deleted and abandoned at once; run under
// ThreadSanitizer in CI.
TEST(AIStressTest, ManyConcurrentJobs)
{
    std::mt19937 random(7);
    {
        AI ai;
        ai.SetMapSize(120, 120);
        for (int i = 0; i < 3000; ++i)
            ai.SetMapTile(static_cast<int>(random() % 120), static_cast<int>(random() % 120), true);
        ai.ProcessMapGroups();
        std::vector<int> ids;
        for (int i = 0; i < 400; ++i) {
            ids.push_back(ai.BeginPathfinding(static_cast<int>(random() % 120), static_cast<int>(random() % 120),
                                              static_cast<int>(random() % 120), static_cast<int>(random() % 120)));
            // It may delete an id already deleted, or the one just made.
            if (i % 7 == 0) ai.DeletePath(ids[random() % ids.size()]);
            if (i % 50 == 0) ai.SetMapTile(static_cast<int>(random() % 120), 3, random() % 2 == 0);
        }
        ::testing::internal::CaptureStderr();
        for (int id : ids) {
            if (id % 3 == 0 && WaitFound(ai, id)) {
                const std::vector<int> path = ai.GetPath(id);
                // Even length holds for x, y pairs; empty covers ids already deleted.
                EXPECT_TRUE(path.empty() || path.size() % 2 == 0);
            }
        }
        ::testing::internal::GetCapturedStderr();
        // The rest are abandoned: the module's destruction cancels and joins them.
    }
    SUCCEED();
}

}  // namespace
