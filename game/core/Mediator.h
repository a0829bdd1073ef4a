// The service registry: one component in the scene holding the game's long-lived controllers.
// Everyone reaches a service through Mediator::Instance() on every use; nobody keeps its own
// reference to one.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/StateMachine.h"

namespace Varnello
{
class Mediator : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Mediator>& b)
    {
        b.Name("Varnello.Mediator").Base<Engine::Component>().Field("stateMachine", &Mediator::stateMachine);
    }

    // The registry of the loaded scene: the one found last, or, while there is none (or it has
    // been destroyed), the first active one found by a new search of the scene; none when the
    // scene holds no active registry, and then every call searches again.
    static Mediator* Instance();

    // ---- services
    Varnello::StateMachine* StateMachine() const { return stateMachine.Get(); }

private:
    Engine::Ref<Varnello::StateMachine> stateMachine;

    static Engine::Ref<Mediator> instance;
};
} // namespace Varnello
