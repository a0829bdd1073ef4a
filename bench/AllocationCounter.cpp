// Counts every allocation of the benchmark program: the global allocation functions are replaced
// here (the physics library allocates through them too).
#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace Bench
{
std::atomic<bool> counting{true};
std::atomic<bool> afterWarmUp{false};
std::atomic<uint64_t> allocationCount{0};
} // namespace Bench

using Bench::afterWarmUp;
using Bench::allocationCount;
using Bench::counting;

// A place for a debugger to stop at an allocation in steady play.
extern "C" __attribute__((noinline)) void AllocationAfterWarmUp(size_t size)
{
    asm volatile("" : : "r"(size) : "memory");
}

namespace
{
void Count(size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (afterWarmUp.load(std::memory_order_relaxed))
        AllocationAfterWarmUp(size);
}

void* Allocate(size_t size)
{
    Count(size);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t alignment)
{
    Count(size);
    size_t align = static_cast<size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
