// Dims the game view after a clash: its image fades in from clear over the crash, which stays in
// view, darkening, until the lose screen covers it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"
#include "game/core/GameState.h"

namespace Engine
{
class UIImage;
}

namespace Varnello::UI
{
class ClashVeil : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ClashVeil>& b);

    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleGameStateChanged(GameState state);
    Engine::Routine DimRoutine();

    // The image that dims (authored clear); how long after the clash it starts, how dark it
    // gets (its alpha) and over how many seconds of game time.
    Engine::Ref<Engine::UIImage> veil;
    float delay = 0.3f;
    float alpha = 0.55f;
    float seconds = 0.5f;

    Engine::Tween fade;
    Engine::Subscription stateSubscription;
};
} // namespace Varnello::UI
