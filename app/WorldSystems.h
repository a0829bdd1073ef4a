// The engine parts that a game world is driven with: physics, tweens and animation (the window
// runner adds rendering and the platform).
#pragma once

#include "engine/animation/AnimationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace Breakwall
{
struct WorldSystems
{
    Engine::PhysicsWorld physics;
    Engine::TweenSystem tweens;
    Engine::AnimationSystem animation;

    // Installs the parts on `world` and applies the authored physics settings
    // ("Settings/Physics") when the content has them.
    void Install(Engine::World& world);
};
} // namespace Breakwall
