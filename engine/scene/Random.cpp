#include "engine/scene/Random.h"

#include <random>

namespace Engine
{
namespace
{
// std::mt19937_64's sequence is fixed by the standard, so a seed draws the same numbers with any
// standard library; the distributions below are our own for the same reason.
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator(Random::DefaultSeed);
    return generator;
}

uint64_t& LastSeed()
{
    static uint64_t seed = Random::DefaultSeed;
    return seed;
}

// A number in [0, 1], both ends included, with 24 bits of resolution (a float's precision).
float UnitInclusive()
{
    constexpr uint64_t Steps = 1u << 24;
    uint64_t draw = Generator()() % (Steps + 1);
    return static_cast<float>(static_cast<double>(draw) / static_cast<double>(Steps));
}
} // namespace

void Random::InitState(uint64_t seed)
{
    Generator().seed(seed);
    LastSeed() = seed;
}

uint64_t Random::Seed()
{
    return LastSeed();
}

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Generator()() % span));
}

float Random::Range(float min, float max)
{
    return min + (max - min) * UnitInclusive();
}

float Random::Value()
{
    return UnitInclusive();
}

Vector2 Random::InsideUnitCircle()
{
    for (;;)
    {
        Vector2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f)
            return point;
    }
}

Vector3 Random::InsideUnitSphere()
{
    for (;;)
    {
        Vector3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f)
            return point;
    }
}
} // namespace Engine
