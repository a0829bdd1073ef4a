// The engine's seedable random generator (one per process; the runner seeds it). Everything that
// decides the game's course draws from it, so that a seed and the frames' inputs decide a play.
#pragma once

#include <cstdint>

#include "engine/base/Math.h"

namespace Engine
{
class Random
{
public:
    static constexpr uint64_t DefaultSeed = 0x5eed;
    static void InitState(uint64_t seed);
    // The seed of the last InitState, DefaultSeed before any.
    static uint64_t Seed();
    // An integer in [min, max): the upper bound is excluded; min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max]: both ends can be drawn.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value();
    // A point uniformly inside the unit circle.
    static Vector2 InsideUnitCircle();
    // A point uniformly inside the unit sphere.
    static Vector3 InsideUnitSphere();
};
} // namespace Engine
