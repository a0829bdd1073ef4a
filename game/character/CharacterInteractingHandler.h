// Receives the character's contacts and recognises the two that matter: touching the finish and
// running into a killing wall (which it keeps, for whoever asks what the character ran into).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class WallBase;

class CharacterInteractingHandler : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterInteractingHandler>& b)
    {
        b.Name("Varnello.CharacterInteractingHandler").Base<Engine::Component>();
    }

    Engine::EventSink<> FinishReachedCallback() { return finishReachedCallback.Sink(); }
    Engine::EventSink<> ClashedWithWallCallback() { return clashedWithWallCallback.Sink(); }

    void OnTriggerBegin(Engine::Collider& other) override;
    void OnCollisionBegin(const Engine::Collision& collision) override;

    // The killing wall of the last clash; none before one.
    WallBase* ClashedWall() const { return clashedWall.Get(); }

private:
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<> finishReachedCallback;
    Engine::Event<> clashedWithWallCallback;

    Engine::Ref<WallBase> clashedWall;
};
} // namespace Varnello
