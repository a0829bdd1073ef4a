// The benchmarks' view of the engine's allocation counter (engine/base/AllocationCounter.h):
// every benchmark program links its counting allocation functions through bench_allocations.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/AllocationCounter.h"

namespace Bench
{
// Counting on (the default) or off, as a flag: `Bench::counting = false;`.
struct CountingSwitch
{
    CountingSwitch& operator=(bool on)
    {
        Engine::AllocationCounter::SetEnabled(on);
        return *this;
    }
};
// The allocations counted so far: `allocationCount.load()`.
struct AllocationTotal
{
    uint64_t load() const { return Engine::AllocationCounter::Total(); }
};

extern CountingSwitch counting;
inline constexpr AllocationTotal allocationCount{};
// With `afterWarmUp` on, every counted allocation also calls AllocationAfterWarmUp, a place for
// a debugger to stop.
extern std::atomic<bool> afterWarmUp;
} // namespace Bench

extern "C" void AllocationAfterWarmUp(size_t size);
