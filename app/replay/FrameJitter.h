// Frame times that vary as a real window's do, drawn from a seed of their own: most frames a
// little shorter or longer than 1 / the target frame rate, now and then a stall of a few frames.
// Headless runs use it to show that the game's course follows the frames' times, whatever they
// are, and that a replay reproduces a play whose frames were uneven.
#pragma once

#include <cstdint>

#include "app/SeededDice.h"
#include "engine/platform/FrameTimeSource.h"

namespace Breakwall
{
class FrameJitter final : public Engine::FrameTimeSource
{
public:
    explicit FrameJitter(uint64_t seed) : dice_(seed) {}
    float FrameSeconds(int64_t frame, float deviceSeconds) override;

private:
    SeededDice dice_;
};
} // namespace Breakwall
