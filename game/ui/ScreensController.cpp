#include "game/ui/ScreensController.h"

#include <limits>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRect.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/LevelsController.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/WinScreen.h"

namespace Varnello::UI
{
namespace
{
// Adds the name of `Kind` to `missing` when no template of that kind is among `templates`.
template <class Kind> void NoteMissingKind(const std::vector<Engine::Ref<ScreenBase>>& templates, std::string& missing)
{
    for (const Engine::Ref<ScreenBase>& entry : templates)
        if (dynamic_cast<Kind*>(entry.Get()))
            return;
    missing += (missing.empty() ? "" : ", ") + Engine::TypeOf<Kind>().name;
}
} // namespace

void ScreensController::Reflect(Engine::TypeBuilder<ScreensController>& b)
{
    b.Name("Varnello.UI.ScreensController")
        .Base<Engine::Component>()
        .Field("parent", &ScreensController::parent, Engine::Required)
        .Field("screenPrefabs", &ScreensController::screenPrefabs, Engine::Required)
        .Field("delayBeforeWinScreenShowing", &ScreensController::delayBeforeWinScreenShowing)
        .Field("delayBeforeLoseScreenShowing", &ScreensController::delayBeforeLoseScreenShowing);
}

void ScreensController::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    std::string missing;
    NoteMissingKind<LoadingScreen>(screenPrefabs, missing);
    NoteMissingKind<GameScreen>(screenPrefabs, missing);
    NoteMissingKind<WinScreen>(screenPrefabs, missing);
    NoteMissingKind<LoseScreen>(screenPrefabs, missing);
    if (!missing.empty())
        context.Fail(place.Of("screenPrefabs"), fmt::format("expected a template of each screen kind (LoadingScreen, "
                                                            "GameScreen, WinScreen, LoseScreen); there is none of: {}",
                                                            missing));
}

void ScreensController::OnEnable()
{
    stateSubscription = Mediator::Instance()->StateMachine()->GameStateChangedCallback().Subscribe(
        this, &ScreensController::GameStateHandling);
}

void ScreensController::OnDisable()
{
    // Disabled, the controller no longer follows the game's states.
    stateSubscription.End();
}

template <class T> T* ScreensController::ShowScreen()
{
    DestroyCurrentScreen();
    for (const Engine::Ref<ScreenBase>& entry : screenPrefabs)
    {
        if (!entry)
            continue;
        if (T* typed = dynamic_cast<T*>(entry.Get()))
        {
            T* copy = GetWorld()->Instantiate(*typed, &parent->GetTransform(), false);
            copy->Owner().SetName(typed->Owner().Name());
            return copy;
        }
    }
    Engine::Debug::LogError(
        fmt::format("The screens controller has no screen template of kind {}.", Engine::TypeOf<T>().name));
    return nullptr;
}

void ScreensController::DestroyCurrentScreen()
{
    if (!currentScreen)
        return;
    GetWorld()->Destroy(&currentScreen->Owner());
    currentScreen = nullptr;
}

void ScreensController::ShowLoadingScreen()
{
    currentScreen = ShowScreen<LoadingScreen>();
}

void ScreensController::ShowGameScreen()
{
    GameScreen* screen = ShowScreen<GameScreen>();
    if (!screen)
        return;
    screen->Setup(GetCurrentLevelNumber());
    screenSubscription = screen->StartGameCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

void ScreensController::ShowWinScreen()
{
    StartRoutine(ShowWinScreenRoutine(delayBeforeWinScreenShowing));
}
void ScreensController::ShowLoseScreen()
{
    StartRoutine(ShowLoseScreenRoutine());
}

Engine::Routine ScreensController::ShowLoseScreenRoutine()
{
    co_await Engine::WaitForSeconds{delayBeforeLoseScreenShowing};
    // The game screen still shows how far the character got; the lose screen replaces it.
    auto* game = dynamic_cast<GameScreen*>(currentScreen.Get());
    float reached = game ? game->Reached() : 0.0f;
    LoseScreen* screen = ShowScreen<LoseScreen>();
    if (!screen)
        co_return;
    // A loss leaves the stored index as it was: this is the level just lost.
    screen->Setup(GetCurrentLevelNumber(), reached);
    screenSubscription = screen->TryAgainButtonClickedCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

Engine::Routine ScreensController::ShowWinScreenRoutine(float delay)
{
    co_await Engine::WaitForSeconds{delay};
    WinScreen* screen = ShowScreen<WinScreen>();
    if (!screen)
        co_return;
    // The win result has advanced the stored index already: this is the level just won.
    screen->Setup(GetCurrentLevelNumber() - 1);
    screenSubscription = screen->NextLevelButtonClickedCallback().Subscribe(this, &ScreensController::PullClickSource);
    currentScreen = screen;
}

void ScreensController::GameStateHandling(GameState state)
{
    switch (state)
    {
    case GameState::Initialization: ShowLoadingScreen(); break;
    case GameState::WaitingStart: ShowGameScreen(); break;
    case GameState::Lose: ShowLoseScreen(); break;
    case GameState::Win: ShowWinScreen(); break;
    default: break; // the game screen stays
    }
}

void ScreensController::PullClickSource(ClickType clickType)
{
    Mediator::Instance()->StateMachine()->HandleClick(clickType);
}

int ScreensController::GetCurrentLevelNumber() const
{
    // The 1-based number; an index at the top of its range shows that top rather than overflow.
    int32_t index = Mediator::Instance()->LevelsController()->saveLoadData.currentLevelIndex;
    return index < std::numeric_limits<int32_t>::max() ? index + 1 : index;
}

} // namespace Varnello::UI
