// The engine parts that drive a game world's frames besides the platform: physics, the UI's
// pointer, animation and tweens. They go into the world's slots when made and come out again
// when they go, so declare them after the world they drive:
//
//     Engine::World world;
//     WorldSystems systems{world};
#pragma once

#include "engine/animation/AnimationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIInput.h"

namespace Breakwall
{
class WorldSystems
{
public:
    explicit WorldSystems(Engine::World& world);
    ~WorldSystems();
    WorldSystems(const WorldSystems&) = delete;
    WorldSystems& operator=(const WorldSystems&) = delete;

    // Applies the authored physics settings ("Settings/Physics") when the content has them.
    void ApplyContentSettings();

    Engine::PhysicsWorld physics;
    Engine::UIInput ui;
    Engine::AnimationSystem animation;
    Engine::TweenSystem tweens;

private:
    Engine::World& world_;
};
} // namespace Breakwall
