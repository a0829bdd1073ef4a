// Internal to engine/physics: the memory the physics library works with. Its small blocks
// (broadphase nodes and proxies, shapes, pair algorithms beyond its own pools) are kept for reuse
// when it frees them, so that bodies coming and going, parking and unparking, cost no heap
// allocation once the game has warmed up. Larger blocks (the library's growing arrays) come from
// the heap as they are asked for.
#pragma once

#include <cstddef>

namespace Engine::detail
{
// The allocation functions handed to the library. Blocks go through the engine's operator new,
// so that memory tools and the benchmarks' allocation count see them like the rest of the engine.
void* LibraryAllocate(size_t size);
void LibraryFree(void* memory);
} // namespace Engine::detail
