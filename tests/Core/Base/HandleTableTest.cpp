/*
 * Exercises Tarn::HandleTable, which owns objects through std::unique_ptr and names each by an int
 * handle counted up from 1. Each Tracked object bumps a counter that the fixture owns when it is
 * destroyed, so a test can tell exactly when Remove, Clear, Reset or Replace lets an object go.
 * Handles are never reused across Remove and Clear, and only Reset restarts the count. A null
 * entry still uses up a handle, and ForEach visits live objects in handle order.
 */
#include "HandleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts its own destructions, so a test sees when the table lets go.
struct Tracked {
    // The counter is only pointed to, so every Tracked made in one test adds to the same total.
    Tracked(int value, int* destroyed) : value(value), destroyed(destroyed) {}
    ~Tracked() { ++*destroyed; }
    int value;
    int* destroyed;
};

class HandleTableTest : public testing::Test {
protected:
    int Add(int value) { return table.Add(std::make_unique<Tracked>(value, &destroyed)); }

    // This is declared before table, and members are destroyed in reverse order. Objects still in
    // the table when a test ends therefore increment a counter that still exists.
    int destroyed = 0;
    Tarn::HandleTable<Tracked> table;
};

TEST_F(HandleTableTest, HandlesCountFromOneAndNameTheirObjects)
{
    EXPECT_EQ(Add(10), 1);
    EXPECT_EQ(Add(20), 2);
    EXPECT_EQ(Add(30), 3);
    ASSERT_NE(table.Find(2), nullptr);
    EXPECT_EQ(table.Find(2)->value, 20);
    EXPECT_EQ(table.Find(3)->value, 30);
}

TEST_F(HandleTableTest, HandlesAreNeverReused)
{
    Add(1);
    const int removed = Add(2);
    table.Remove(removed);
    // Handle 2 was removed, yet the next handle is 3. After Clear the count goes on to 4 rather
    // than back to 1.
    EXPECT_EQ(Add(3), 3);
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(Add(4), 4);
    EXPECT_EQ(table.Find(removed), nullptr);
    EXPECT_EQ(table.Find(1), nullptr);
}

TEST_F(HandleTableTest, ZeroNegativeAndUnknownHandlesNameNothing)
{
    Add(1);
    // 0 and -1 are below the first handle, 2 was never given out, and 1 << 30 is far past the
    // count. Remove on each is a no-op, so nothing is destroyed and handle 1 survives.
    for (const int handle : {0, -1, 2, 1 << 30}) {
        EXPECT_EQ(table.Find(handle), nullptr) << handle;
        EXPECT_FALSE(table.Contains(handle)) << handle;
        table.Remove(handle);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(table.Contains(1));
}

TEST_F(HandleTableTest, AnEmptyEntryTakesAHandleButHoldsNoObject)
{
    // A null object still takes handle 1 and makes the table non-empty, so the next real object
    // gets 2.
    const int empty = table.Add(nullptr);
    EXPECT_EQ(empty, 1);
    EXPECT_TRUE(table.Contains(empty));
    EXPECT_EQ(table.Find(empty), nullptr);
    EXPECT_FALSE(table.Empty());
    EXPECT_EQ(Add(5), 2);
    table.Remove(empty);
    EXPECT_FALSE(table.Contains(empty));
}

TEST_F(HandleTableTest, RemovingAndClearingDestroyTheObjects)
{
    const int first = Add(1);
    Add(2);
    Add(3);
    table.Remove(first);
    EXPECT_EQ(destroyed, 1);
    // Removing the same handle a second time finds nothing and destroys nothing more.
    table.Remove(first);
    EXPECT_EQ(destroyed, 1);
    table.Clear();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(HandleTableTest, ForEachVisitsTheObjectsInHandleOrder)
{
    Add(7);
    table.Add(nullptr);
    Add(8);
    // Handle 1 goes to 7, 2 to the null entry, 3 to 8, 4 to 9 (removed at once) and 5 to 10.
    // ForEach skips both the null entry and the removed handle.
    table.Remove(Add(9));
    Add(10);
    std::vector<int> seen;
    table.ForEach([&](Tracked& object) { seen.push_back(object.value); });
    EXPECT_EQ(seen, (std::vector<int>{7, 8, 10}));
}

TEST_F(HandleTableTest, ReplaceKeepsTheHandleAndGivesTheOldObjectBack)
{
    const int handle = Add(1);
    std::unique_ptr<Tracked> old = table.Replace(handle, std::make_unique<Tracked>(2, &destroyed));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->value, 1);
    EXPECT_EQ(table.Find(handle)->value, 2);
    // A handle that names nothing takes nothing: the object comes back.
    std::unique_ptr<Tracked> refused = table.Replace(7, std::make_unique<Tracked>(3, &destroyed));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->value, 3);
    EXPECT_FALSE(table.Contains(7));
    // old and refused still own their objects here, so nothing has been destroyed yet. Both go
    // when the locals leave scope.
    EXPECT_EQ(destroyed, 0);
}

TEST_F(HandleTableTest, ResetStartsTheCountAgain)
{
    Add(1);
    Add(2);
    // Unlike Clear, Reset also restarts numbering, so the next Add gets 1 again.
    table.Reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(Add(3), 1);
}

}  // namespace
