// The engine parts that drive a game world's frames besides the platform: physics, the UI's
// pointer, animation and tweens. They go into the world's slots when made and come out again
// when they go, so declare them after the world they drive:
//
//     Engine::World world;
//     Engine::WorldSystems systems{world};
#pragma once

#include "engine/animation/AnimationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIInput.h"

namespace Engine
{
class WorldSystems
{
public:
    explicit WorldSystems(World& world);
    ~WorldSystems();
    WorldSystems(const WorldSystems&) = delete;
    WorldSystems& operator=(const WorldSystems&) = delete;

    // Applies the authored physics settings ("Settings/Physics") when the content has them.
    void ApplyContentSettings();

    PhysicsWorld physics;
    UIInput ui;
    AnimationSystem animation;
    TweenSystem tweens;

private:
    World& world_;
};
} // namespace Engine
