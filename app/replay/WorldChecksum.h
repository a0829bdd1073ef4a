// A checksum of where a world's play stands: every object's local placement and active flag, in
// hierarchy order, and the game clock. Two runs that play the same have the same checksum after
// every frame; the first frame whose checksums differ is where they part.
#pragma once

#include <cstdint>

namespace Engine
{
class World;
}

namespace Breakwall
{
uint64_t WorldChecksum(const Engine::World& world);
} // namespace Breakwall
