// A trigger zone on a tutorial level's road: tells the tutorial each time the character runs
// into it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Varnello
{
class TutorialShootingTrigger : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<TutorialShootingTrigger>& b)
    {
        b.Name("Varnello.TutorialShootingTrigger").Base<Engine::Component>();
    }

    // Raised at every entry of the character; other colliders (bullets, loose parts) do not count.
    Engine::EventSink<> TriggerEnterCallback() { return triggerEnterCallback.Sink(); }

    void OnTriggerBegin(Engine::Collider& other) override;
    // Refuses a zone placed on a level's road at or behind the character's start, which it would
    // meet before the player has done anything.
    void AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const override;

private:
    Engine::Event<> triggerEnterCallback;
};
} // namespace Varnello
