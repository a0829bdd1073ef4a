// How many heap allocations the program has made: the figure behind "allocations per frame" in
// the developer overlay and the benchmarks. Counting needs the program to link the counting
// allocation functions (the object library engine_allocation_counting, CountingAllocation.cpp);
// a program without them counts nothing and says so through Counting().
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Engine
{
class AllocationCounter
{
public:
    // Whether this program counts its allocations at all.
    static bool Counting();
    // Allocations counted so far, by every thread.
    static uint64_t Total() { return total_.load(std::memory_order_relaxed); }

    // ---- what benchmarks switch
    // Counting on (the default) or off: a measurement can leave its set-up out.
    static void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    // A function told of every counted allocation (nullptr: none), e.g. to give a debugger a
    // place to stop at an allocation in steady play.
    using Observer = void (*)(size_t size);
    static void SetObserver(Observer observer) { observer_.store(observer, std::memory_order_relaxed); }

    // ---- for the counting allocation functions only
    static void Count(size_t size)
    {
        if (!enabled_.load(std::memory_order_relaxed))
            return;
        total_.fetch_add(1, std::memory_order_relaxed);
        if (Observer observer = observer_.load(std::memory_order_relaxed))
            observer(size);
    }
    static void MarkCounting() { counting_.store(true, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> total_{0};
    static inline std::atomic<bool> enabled_{true};
    static inline std::atomic<bool> counting_{false};
    static inline std::atomic<Observer> observer_{nullptr};
};

inline bool AllocationCounter::Counting()
{
    return counting_.load(std::memory_order_relaxed);
}
} // namespace Engine
