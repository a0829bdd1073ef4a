#include "game/ui/ClashVeil.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"

namespace Varnello::UI
{
void ClashVeil::Reflect(Engine::TypeBuilder<ClashVeil>& b)
{
    b.Name("Varnello.UI.ClashVeil")
        .Base<Engine::Component>()
        .Field("veil", &ClashVeil::veil, Engine::Required)
        .Field("delay", &ClashVeil::delay)
        .Field("alpha", &ClashVeil::alpha)
        .Field("seconds", &ClashVeil::seconds);
}

void ClashVeil::OnEnable()
{
    stateSubscription = Mediator::Instance()->StateMachine()->GameStateChangedCallback().Subscribe(
        this, &ClashVeil::HandleGameStateChanged);
}

void ClashVeil::OnDisable()
{
    fade.Kill();
    stateSubscription.End();
}

void ClashVeil::HandleGameStateChanged(GameState state)
{
    if (state == GameState::Clashed)
        StartRoutine(DimRoutine());
}

Engine::Routine ClashVeil::DimRoutine()
{
    co_await Engine::WaitForSeconds{delay};
    if (veil)
        fade = Engine::UITweens::Fade(*veil, alpha, seconds).SetEase(Engine::Ease::InOutQuad);
}
} // namespace Varnello::UI
