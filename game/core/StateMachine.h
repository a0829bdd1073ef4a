// The game state machine: holds the current state, broadcasts every change of it, and turns
// screen clicks into a broadcast. The callers decide the transitions; any state may follow any.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/IStateMachine.h"

namespace Varnello
{
class StateMachine : public Engine::Component, public IStateMachine
{
public:
    static void Reflect(Engine::TypeBuilder<StateMachine>& b)
    {
        b.Name("Varnello.StateMachine").Base<Engine::Component>();
    }

    Engine::EventSink<ClickType> ClickedCallback() override { return clickedCallback.Sink(); }
    Engine::EventSink<GameState> GameStateChangedCallback() override { return gameStateChangedCallback.Sink(); }
    GameState CurrentGameState() const override { return currentGameState; }

    // Raises ClickedCallback; changes no state.
    void HandleClick(ClickType clickType) override;
    // Stores the new state first, so that listeners read it, then broadcasts it.
    void ChangeGameState(GameState gameState) override;

private:
    Engine::Event<ClickType> clickedCallback;
    Engine::Event<GameState> gameStateChangedCallback;
    GameState currentGameState = GameState::Initialization;
};
} // namespace Varnello
