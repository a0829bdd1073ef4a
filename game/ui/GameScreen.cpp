#include "game/ui/GameScreen.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/core/Mediator.h"
#include "game/input/InputController.h"

namespace Varnello::UI
{
void GameScreen::Reflect(Engine::TypeBuilder<GameScreen>& b)
{
    b.Name("Varnello.UI.GameScreen")
        .Base<ScreenBase>()
        .Field("startInputHandler", &GameScreen::startInputHandler, Engine::Required)
        .Field("levelProgressBar", &GameScreen::levelProgressBar, Engine::Required);
}

float GameScreen::Reached() const
{
    return levelProgressBar ? std::clamp(levelProgressBar->Value(), 0.0f, 1.0f) : 0.0f;
}

void GameScreen::Setup(int currentLevelNumber)
{
    startInputHandler->PlayHandlerAnimation();
    levelProgressBar->Setup(currentLevelNumber);
    firstPressSubscription =
        Mediator::Instance()->InputController()->PressedCallback().Subscribe(this, &GameScreen::InputFirstActive);
}

void GameScreen::InputFirstActive()
{
    // Only the first press starts the level.
    firstPressSubscription.End();
    startGameCallback.Raise(ClickType::Start);
    DestroyHandler();
}

void GameScreen::DestroyHandler()
{
    if (startInputHandler)
        GetWorld()->Destroy(&startInputHandler->Owner());
}
} // namespace Varnello::UI
