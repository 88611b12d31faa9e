#pragma once
// While an AllocationCounter lives, operator new calls on this thread are counted.

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;
    // False in sanitizer builds, whose own operator new cannot be replaced.
    static bool Available();
};
