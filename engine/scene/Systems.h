// The seams through which the world drives the engine's other parts in its frame order. Each
// part is put into its slot of the world by an owner that takes it out again (the platform for
// a run, the application's world systems for their lifetime); a world without one simply skips
// that step.
#pragma once

#include <cstdint>

namespace Engine
{
class World;

// Platform events and the pointer of the frame (first step of a frame).
class PlatformPump
{
public:
    virtual ~PlatformPump() = default;
    virtual void PollEvents() = 0;
    // Whether the application is in the background now (the device's pause, as last told to
    // the world's OnPause hooks or as the run started).
    virtual bool InBackground() const { return false; }
};

// The physics simulation: one fixed step, then its contact hooks; after the frame's steps (also
// when it has none), what their hooks and the frame before changed is taken in, so that the next
// step does not begin with it.
class PhysicsSystem
{
public:
    virtual ~PhysicsSystem() = default;
    virtual void Simulate(float step) = 0;
    virtual void DispatchContacts() = 0;
    virtual void AfterSteps() {}
};

// Hands the frame's pointer to the UI's widgets: presses, drags and clicks.
class PointerDispatcher
{
public:
    virtual ~PointerDispatcher() = default;
    virtual void Dispatch(World& world) = 0;
};

// Animation controllers and tweens advance once per frame by the frame time.
class FrameUpdater
{
public:
    virtual ~FrameUpdater() = default;
    virtual void Update(float deltaTime, float unscaledDeltaTime) = 0;
};

// Draws the scene, then the UI.
class RenderSystem
{
public:
    virtual ~RenderSystem() = default;
    virtual void Render(World& world) = 0;
    // The draw calls and triangles of the last frame drawn, its shadow map's included.
    virtual int LastDrawCalls() const { return 0; }
    virtual int64_t LastTriangles() const { return 0; }
};
} // namespace Engine
