// Figures of the world's last frame, measured in real time as the frame runs, for the developer
// overlay and benchmarks. Nothing the game does depends on them.
#pragma once

#include <cstdint>

namespace Engine
{
struct FrameStatistics
{
    // Real seconds the world spent running its last whole frame (every step of RunFrame).
    double frameSeconds = 0;
    // Real seconds of the last physics step that ran (its hooks, the simulation, the contacts and
    // the routines waiting for it), in whichever frame that was; 0 before the first.
    double physicsStepSeconds = 0;
    // Physics steps in the last frame.
    int physicsSteps = 0;
    // Heap allocations during the last frame; -1 when the program does not count them
    // (AllocationCounter::Counting()).
    int64_t allocations = -1;
    // Draw calls and triangles of the frame's drawing (its shadow map's included); -1 in a world
    // that draws nothing (headless).
    int drawCalls = -1;
    int64_t triangles = -1;
};
} // namespace Engine
