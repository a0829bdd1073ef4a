/*
 * Answers each time query from the clock of the current world, looked up afresh on every call, and
 * from a clock of default values while no world is current.
 */
#include "engine/scene/Time.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace Engine
{
namespace
{
const Clock& CurrentClock()
{
    static const Clock none;
    World* world = World::Current();
    return world ? world->GetClock() : none;
}
} // namespace

float Time::DeltaTime()
{
    const Clock& clock = CurrentClock();
    // At time scale 0.5 and a real frame of 0.016 s, a frame hook reads 0.008 here and a
    // physics-step hook 0.02.
    return clock.inPhysicsStep ? FixedDeltaTime : clock.deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return CurrentClock().unscaledDeltaTime;
}
double Time::GameTime()
{
    return CurrentClock().gameTime;
}
double Time::UnscaledTime()
{
    return CurrentClock().unscaledTime;
}
float Time::TimeScale()
{
    return CurrentClock().timeScale;
}
int64_t Time::FrameCount()
{
    return CurrentClock().frameCount;
}
bool Time::InPhysicsStep()
{
    return CurrentClock().inPhysicsStep;
}

void Time::SetTimeScale(float scale)
{
    // Without a current world the call does nothing.
    if (World* world = World::Current())
        world->GetClock().timeScale = std::max(0.0f, scale);
}
} // namespace Engine
