// The win screen: the level just completed, confetti and a next-level button.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"
#include "game/core/ClickType.h"
#include "game/ui/ConfettiAnimation.h"
#include "game/ui/ScreenBase.h"

namespace Engine
{
class UIButton;
class UIText;
} // namespace Engine

namespace Varnello::UI
{
class WinScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<WinScreen>& b);

    // Raised with MoveNext on every click of the button.
    Engine::EventSink<ClickType> NextLevelButtonClickedCallback() { return nextLevelButtonClickedCallback.Sink(); }

    // Names the level just won: "LEVEL {n} COMPLETE".
    void Setup(int winLevelNumber);
    void OnFirstFrame() override;

private:
    Engine::Event<ClickType> nextLevelButtonClickedCallback;

    Engine::Routine ConfettiRoutine();
    void HandleNextLevelClicked();

    Engine::Ref<Engine::UIButton> nextLevelButton;
    Engine::Ref<Engine::UIText> winText;
    Engine::Ref<ConfettiAnimation> confettiAnimation;
    float delayBeforeConfetti = 0;
    Engine::Subscription buttonSubscription;
    // Played with the confetti.
    Engine::Ref<Engine::AudioSource> winSound;
};

} // namespace Varnello::UI
