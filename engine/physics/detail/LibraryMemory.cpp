// Small blocks of the physics library, kept by size class for reuse.
#include "engine/physics/detail/LibraryMemory.h"

#include <cstdint>
#include <new>
#include <vector>

namespace Engine::detail
{
namespace
{
// Blocks up to ClassCount × ClassSize bytes are kept when freed, in classes of ClassSize bytes.
constexpr size_t ClassSize = 64;
constexpr size_t ClassCount = 16;
// A header before each block says its class (or that it is a large one); it keeps the block on
// the heap's 16-byte alignment.
constexpr size_t HeaderSize = 16;
constexpr uint32_t LargeBlock = UINT32_MAX;

struct Header
{
    uint32_t sizeClass;
};
static_assert(sizeof(Header) <= HeaderSize);

struct SizeClass
{
    std::vector<void*> free;
    size_t made = 0;
};

SizeClass& Class(size_t sizeClass)
{
    // Never destroyed: the library may free blocks from static destructors at exit.
    static auto* classes = new SizeClass[ClassCount];
    return classes[sizeClass];
}
} // namespace

void* LibraryAllocate(size_t size)
{
    size_t sizeClass = size == 0 ? 0 : (size - 1) / ClassSize;
    void* block = nullptr;
    if (sizeClass < ClassCount)
    {
        SizeClass& kept = Class(sizeClass);
        if (!kept.free.empty())
        {
            block = kept.free.back();
            kept.free.pop_back();
        }
        else
        {
            block = ::operator new(HeaderSize + (sizeClass + 1) * ClassSize);
            // The list can take every block made back without growing when they are freed.
            if (++kept.made > kept.free.capacity())
                kept.free.reserve(kept.made * 2);
        }
    }
    else
    {
        block = ::operator new(HeaderSize + size);
    }
    static_cast<Header*>(block)->sizeClass = sizeClass < ClassCount ? static_cast<uint32_t>(sizeClass) : LargeBlock;
    return static_cast<char*>(block) + HeaderSize;
}

void LibraryFree(void* memory)
{
    if (!memory)
        return;
    void* block = static_cast<char*>(memory) - HeaderSize;
    uint32_t sizeClass = static_cast<Header*>(block)->sizeClass;
    if (sizeClass == LargeBlock)
        ::operator delete(block);
    else
        Class(sizeClass).free.push_back(block);
}
} // namespace Engine::detail
