// Game time and real time of the current world.
//
// Game time is real time scaled by one global time scale (0 holds it). During physics steps the
// frame time is the fixed physics step. The headless runner advances real time by exactly
// 1 / target frame rate per frame, so runs are reproducible.
#pragma once

#include <cstdint>

namespace Engine
{
class Time
{
public:
    static constexpr float FixedDeltaTime = 0.02f;

    // Seconds of game time of the current frame (the fixed step inside physics steps).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Game time since the world started.
    static double GameTime();
    static double UnscaledTime();
    static float TimeScale();
    // Sets the global time scale (clamped to 0 and above).
    static void SetTimeScale(float scale);
    static int64_t FrameCount();
    // Whether the world is running a physics step right now.
    static bool InPhysicsStep();
};

// The clock that Time reads; one per world.
struct Clock
{
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double gameTime = 0;
    double unscaledTime = 0;
    double physicsTime = 0; // game time reached by physics steps
    float timeScale = 1;
    int64_t frameCount = 0;
    bool inPhysicsStep = false;
};
} // namespace Engine
