// The allocation counter shared by the benchmarks (its allocation functions replace the global ones).
#pragma once

#include <atomic>
#include <cstdint>

namespace Bench
{
// Allocations are counted while `counting` is on (the default); with `afterWarmUp` on, every
// counted allocation also calls AllocationAfterWarmUp, a place for a debugger to stop.
extern std::atomic<bool> counting;
extern std::atomic<bool> afterWarmUp;
extern std::atomic<uint64_t> allocationCount;
} // namespace Bench

extern "C" void AllocationAfterWarmUp(size_t size);
