#include "app/replay/FrameJitter.h"

namespace Breakwall
{
double FrameJitter::Unit()
{
    // splitmix64: its own sequence, so the engine's generator draws exactly what the game asks.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

float FrameJitter::FrameSeconds(int64_t, float deviceSeconds)
{
    // One frame in forty stalls for two to five frames' time; the others vary by up to 45 %.
    if (Unit() < 0.025)
        return static_cast<float>(deviceSeconds * (2.0 + 3.0 * Unit()));
    return static_cast<float>(deviceSeconds * (0.55 + 0.9 * Unit()));
}
} // namespace Breakwall
