// A short shake of the follow camera: how far and how much it jolts, for how long and how fast.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
struct CameraShake
{
    // The largest jolt at the start: world units sideways and up, and degrees of turn.
    float strength = 0;
    float angle = 0;
    // Seconds of game time over which it dies away, and its jolts per second.
    float seconds = 0;
    float frequency = 20;

    bool IsNone() const { return seconds <= 0 || (strength <= 0 && angle <= 0); }

    static void Reflect(Engine::TypeBuilder<CameraShake>& b)
    {
        b.Name("Varnello.CameraShake")
            .Field("strength", &CameraShake::strength)
            .Field("angle", &CameraShake::angle)
            .Field("seconds", &CameraShake::seconds)
            .Field("frequency", &CameraShake::frequency);
    }
};
} // namespace Varnello
