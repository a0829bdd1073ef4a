// The lose screen: the level lost, how far along its road the character got, and a try-again
// button.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"
#include "game/core/ClickType.h"
#include "game/ui/ScreenBase.h"

namespace Engine
{
class UIButton;
class UIImage;
class UIRect;
class UIText;
} // namespace Engine

namespace Varnello::UI
{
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
