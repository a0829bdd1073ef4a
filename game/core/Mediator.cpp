#include "game/core/Mediator.h"

#include "engine/scene/World.h"
#include "game/analytics/Analytics.h"
#include "game/camera/CamerasController.h"
#include "game/core/StateMachine.h"
#include "game/input/InputController.h"
#include "game/input/Player.h"
#include "game/levels/LevelsController.h"
#include "game/pool/ObjectPooler.h"
#include "game/ui/ScreensController.h"

namespace Varnello
{
Engine::Ref<Mediator> Mediator::instance;

void Mediator::Reflect(Engine::TypeBuilder<Mediator>& b)
{
    b.Name("Varnello.Mediator")
        .Base<Engine::Component>()
        .Field("stateMachine", &Mediator::stateMachine, Engine::Required)
        .Field("player", &Mediator::player)
        .Field("levelsController", &Mediator::levelsController, Engine::Required)
        .Field("inputController", &Mediator::inputController, Engine::Required)
        .Field("camerasController", &Mediator::camerasController, Engine::Required)
        .Field("screensController", &Mediator::screensController)
        .Field("objectPooler", &Mediator::objectPooler, Engine::Required)
        .Field("analytics", &Mediator::analytics);
}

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
