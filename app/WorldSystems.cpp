#include "app/WorldSystems.h"

#include "engine/content/Resources.h"
#include "engine/physics/PhysicsSettings.h"

namespace Breakwall
{
void WorldSystems::Install(Engine::World& world)
{
    world.physics = &physics;
    world.tweens = &tweens;
    world.animation = &animation;
    if (auto settings = Engine::Resources::Load<Engine::PhysicsSettings>("Settings/Physics"))
        settings->ApplyTo(physics);
}
} // namespace Breakwall
