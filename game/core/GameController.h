// Runs the cycle of levels: creates the first level when the game starts, starts a created level
// on the player's first press, and creates a level again for the next level or a retry.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/ClickType.h"
#include "game/levels/LevelLoadType.h"

namespace Varnello
{
class StateMachine;
class LevelsController;

class GameController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<GameController>& b)
    {
        b.Name("Varnello.GameController").Base<Engine::Component>();
    }

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Varnello::StateMachine* StateMachine() const;
    Varnello::LevelsController* LevelsController() const;

    void HandleClick(ClickType clickType);
    void InitLevel(LevelLoadType loadType);
    void StartLevel();
    Engine::Routine InitLevelRoutine(LevelLoadType loadType);

    Engine::Subscription clickSubscription;
};
} // namespace Varnello
