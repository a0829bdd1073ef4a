#include "game/core/GameController.h"

#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/LevelsController.h"

namespace Varnello
{
Varnello::StateMachine* GameController::StateMachine() const
{
    return Mediator::Instance()->StateMachine();
}
Varnello::LevelsController* GameController::LevelsController() const
{
    return Mediator::Instance()->LevelsController();
}

void GameController::OnFirstFrame()
{
    clickSubscription = StateMachine()->ClickedCallback().Subscribe(this, &GameController::HandleClick);
    InitLevel(LevelLoadType::Common);
}

void GameController::OnDestroy()
{
    clickSubscription.End();
}

void GameController::HandleClick(ClickType clickType)
{
    switch (clickType)
    {
    case ClickType::Start: StartLevel(); break;
    case ClickType::Restart: InitLevel(LevelLoadType::Restart); break;
    case ClickType::MoveNext: InitLevel(LevelLoadType::Common); break;
    default: break;
    }
}

void GameController::InitLevel(LevelLoadType loadType)
{
    StateMachine()->ChangeGameState(GameState::Initialization);
    StartRoutine(InitLevelRoutine(loadType));
}

Engine::Routine GameController::InitLevelRoutine(LevelLoadType loadType)
{
    LevelsController()->InitLevel(loadType);
    co_await Engine::WaitForEndOfFrame{};
    StateMachine()->ChangeGameState(GameState::WaitingStart);
}

void GameController::StartLevel()
{
    // Without a level (no configuration can be made) the game waits where it is: InProgress
    // would have no win, loss or button to leave it by.
    if (LevelsController()->StartLevel())
        StateMachine()->ChangeGameState(GameState::InProgress);
}
} // namespace Varnello
