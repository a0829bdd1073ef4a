// Receives the character's contacts and recognises the two that matter: touching the finish and
// running into a killing wall.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Varnello
{
class CharacterInteractingHandler : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterInteractingHandler>& b)
    {
        b.Name("Varnello.CharacterInteractingHandler").Base<Engine::Component>();
    }

    Engine::Event<> FinishReachedCallback;
    Engine::Event<> ClashedWithWallCallback;

    void OnTriggerBegin(Engine::Collider& other) override;
    void OnCollisionBegin(const Engine::Collision& collision) override;
};
} // namespace Varnello
