#include "game/core/StateMachine.h"

namespace Varnello
{
void StateMachine::HandleClick(ClickType clickType)
{
    clickedCallback.Raise(clickType);
}

void StateMachine::ChangeGameState(GameState gameState)
{
    currentGameState = gameState;
    gameStateChangedCallback.Raise(gameState);
}
} // namespace Varnello
