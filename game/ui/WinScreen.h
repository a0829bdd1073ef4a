// The win screen (the level just completed, confetti, a next-level button) and the lose screen
// (the level lost, a try-again button).
#pragma once

#include "engine/audio/AudioSource.h"
#include <memory>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/tween/Sequence.h"
#include "game/core/ClickType.h"
#include "game/ui/ScreenBase.h"

namespace Engine
{
class UIButton;
class UIImage;
class UIRect;
class UIText;
class Sprite;
} // namespace Engine

namespace Varnello::UI
{
// A shower of confetti pieces, one per sprite, that jump out, spin, fall and fade.
class ConfettiAnimation : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ConfettiAnimation>& b);

    void PlayAnimation();
    // Ends every sequence at its end state.
    void OnDestroy() override;
    size_t PieceCount() const { return sequencesConfetti.size(); }

private:
    Engine::Ref<Engine::UIImage> prefab;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    std::vector<Engine::Sequence> sequencesRotate;
    std::vector<Engine::Sequence> sequencesConfetti;
};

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

class LoseScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<LoseScreen>& b);

    // Raised with Restart on every click of the button.
    Engine::EventSink<ClickType> TryAgainButtonClickedCallback() { return tryAgainButtonClickedCallback.Sink(); }

    // Names the level lost, "LEVEL {n}", and shows how far along its road the character got
    // (`reached`, 0 .. 1) as a bar and "{p} % OF THE WAY".
    void Setup(int loseLevelNumber, float reached = 0);
    // Wires the button at once, then pops its content in.
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Engine::Event<ClickType> tryAgainButtonClickedCallback;

    void HandleTryAgainClicked();

    Engine::Ref<Engine::UIButton> tryAgainButton;
    Engine::Ref<Engine::UIText> levelText;
    Engine::Ref<Engine::UIImage> reachedFill;
    Engine::Ref<Engine::UIText> reachedText;
    // What pops in (its scale grows from `popFrom` to 1 over `popSeconds`); the button works
    // from the first frame meanwhile.
    Engine::Ref<Engine::UIRect> content;
    float popFrom = 0.85f;
    float popSeconds = 0.3f;
    Engine::Tween pop;
    Engine::Subscription buttonSubscription;
    // Played when the screen shows.
    Engine::Ref<Engine::AudioSource> loseSound;
};
} // namespace Varnello::UI
