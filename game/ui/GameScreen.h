// The game screen: the animated start hint and the level progress bar; the first press anywhere
// removes the hint and asks the game to start the level.
#pragma once

#include "engine/scene/Event.h"
#include "engine/tween/Sequence.h"
#include "game/core/ClickType.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/ScreenBase.h"
#include "game/ui/StartInputHandler.h"

namespace Varnello::UI
{
class GameScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<GameScreen>& b);

    // Raised once, with Start, at the first press.
    Engine::EventSink<ClickType> StartGameCallback() { return startGameCallback.Sink(); }

    // Called once, right after the screen is created and before its first frame.
    void Setup(int currentLevelNumber);
    // How far along the road the character has got, as its progress bar shows it (0 .. 1).
    float Reached() const;

private:
    Engine::Event<ClickType> startGameCallback;

    void InputFirstActive();
    void DestroyHandler();

    Engine::Ref<StartInputHandler> startInputHandler;
    Engine::Ref<LevelProgressBar> levelProgressBar;
    // The first press's listener; a screen removed before any press takes it with it.
    Engine::Subscription firstPressSubscription;
};
} // namespace Varnello::UI
