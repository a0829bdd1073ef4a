#include "game/core/Mediator.h"

#include "engine/scene/World.h"

namespace Varnello
{
Engine::Ref<Mediator> Mediator::instance;

Mediator* Mediator::Instance()
{
    if (!instance)
    {
        Engine::World* world = Engine::World::Current();
        instance = world ? world->FindFirstObjectOfType<Mediator>() : nullptr;
    }
    return instance.Get();
}
} // namespace Varnello
