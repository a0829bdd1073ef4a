// A small generator of its own, from a seed: what the program around the game draws (the frame
// times of --frame-jitter, the simulated players' slips) comes from here, never from the engine's
// generator, so that the game's own draws stay exactly what the game asks for. The same seed gives
// the same numbers in every build.
#pragma once

#include <cmath>
#include <cstdint>

namespace Breakwall
{
class SeededDice
{
public:
    explicit SeededDice(uint64_t seed = 0) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}

    // In [0, 1).
    double Unit()
    {
        // splitmix64
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
    }

    // Normally distributed around `mean` with the standard deviation `spread` (Box-Muller).
    double Normal(double mean, double spread)
    {
        if (spread <= 0)
            return mean;
        double u = 1.0 - Unit(); // (0, 1]: the logarithm stays finite
        double v = Unit();
        return mean + spread * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

    // Exponentially distributed with the mean `mean` (0 when the mean is not positive).
    double Exponential(double mean) { return mean > 0 ? -mean * std::log(1.0 - Unit()) : 0; }

private:
    uint64_t state_;
};
} // namespace Breakwall
