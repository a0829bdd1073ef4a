// The interface of the game state machine.
#pragma once

#include "engine/scene/Event.h"
#include "game/core/ClickType.h"
#include "game/core/GameState.h"

namespace Varnello
{
class IStateMachine
{
public:
    virtual ~IStateMachine() = default;
    // Subscribers add and remove their listeners on these events.
    virtual Engine::EventSink<ClickType> ClickedCallback() = 0;
    virtual Engine::EventSink<GameState> GameStateChangedCallback() = 0;
    virtual GameState CurrentGameState() const = 0;
    virtual void HandleClick(ClickType clickType) = 0;
    virtual void ChangeGameState(GameState gameState) = 0;
};
} // namespace Varnello
