// The benchmarks' switches over the engine's allocation counter, and the place for a debugger to
// stop at an allocation in steady play.
#include "bench/AllocationCounter.h"

namespace Bench
{
CountingSwitch counting;
std::atomic<bool> afterWarmUp{false};
} // namespace Bench

extern "C" __attribute__((noinline)) void AllocationAfterWarmUp(size_t size)
{
    asm volatile("" : : "r"(size) : "memory");
}

namespace
{
const bool observing = []
{
    Engine::AllocationCounter::SetObserver(
        [](size_t size)
        {
            if (Bench::afterWarmUp.load(std::memory_order_relaxed))
                AllocationAfterWarmUp(size);
        });
    return true;
}();
} // namespace
