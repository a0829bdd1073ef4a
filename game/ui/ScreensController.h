// Shows exactly one full-screen screen at a time and swaps it when the game state changes: the
// loading screen while a level is created, the game screen while it waits for and runs the
// player's play, the lose and win screens after their delays. Turns the screens' clicks into
// clicks of the state machine.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/ClickType.h"
#include "game/core/GameState.h"
#include "game/ui/ScreenBase.h"

namespace Engine
{
class UIRect;
}

namespace Varnello::UI
{
class ScreensController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ScreensController>& b);

    // The canvas rectangle under which screens (and hints made at run time) are created.
    Engine::UIRect* CanvasParent() const { return parent.Get(); }
    ScreenBase* CurrentScreen() const { return currentScreen.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    // A state without its screen would leave the player on an empty screen with no way on: the
    // content must hold a template of every screen kind.
    void AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const override;

private:
    // Removes the current screen and makes a copy of the first template of kind T under the
    // canvas, keeping the template's local placement and name; none (with an error) when there
    // is no such template.
    template <class T> T* ShowScreen();
    void DestroyCurrentScreen();
    void ShowLoadingScreen();
    void ShowGameScreen();
    void ShowWinScreen();
    void ShowLoseScreen();
    Engine::Routine ShowWinScreenRoutine(float delay);
    Engine::Routine ShowLoseScreenRoutine();
    void GameStateHandling(GameState state);
    void PullClickSource(ClickType clickType);
    int GetCurrentLevelNumber() const;

    Engine::Ref<Engine::UIRect> parent;
    std::vector<Engine::Ref<ScreenBase>> screenPrefabs;
    float delayBeforeWinScreenShowing = 1.0f;
    float delayBeforeLoseScreenShowing = 0.0f;
    Engine::Ref<ScreenBase> currentScreen;
    // Its handler of the game's states, while it is enabled, and of the current screen's click.
    Engine::Subscription stateSubscription;
    Engine::Subscription screenSubscription;
};

} // namespace Varnello::UI
