#include "engine/systems/WorldSystems.h"

#include "engine/content/Resources.h"
#include "engine/physics/PhysicsSettings.h"

namespace Engine
{
WorldSystems::WorldSystems(World& world) : world_(world)
{
    world.physics = &physics;
    world.ui = &ui;
    world.animation = &animation;
    world.tweens = &tweens;
}

WorldSystems::~WorldSystems()
{
    if (world_.physics == &physics)
        world_.physics = nullptr;
    if (world_.ui == &ui)
        world_.ui = nullptr;
    if (world_.animation == &animation)
        world_.animation = nullptr;
    if (world_.tweens == &tweens)
        world_.tweens = nullptr;
}

void WorldSystems::ApplyContentSettings()
{
    if (auto settings = Resources::Load<PhysicsSettings>("Settings/Physics"))
        settings->ApplyTo(physics);
}
} // namespace Engine
