// Owns the level being played: loads the stored progress, creates a level from the catalogue on
// request, starts it, turns its character's outcomes into a level result and game states, and
// removes a level when it is replaced or lost.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/levels/ILevelsLoader.h"
#include "game/levels/LevelCreator.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelSaveLoadData.h"

namespace Varnello
{
class LevelsController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelsController>& b);

    // Raised once per level outcome, before the matching state change.
    Engine::PublicEvent<LevelResult> LevelEndedCallback;
    // Raised when the character clashes, before the state Clashed.
    Engine::PublicEvent<> ClashedCallback;

    // The stored progress is loaded before any other first-frame hook of the scene runs, so that
    // the first level created is the stored one.
    int StartupOrder() const override { return -100; }
    void OnFirstFrame() override;

    void InitLevel(LevelLoadType loadType);
    // Removes the current level and creates the level for (index, loadType). Missing content
    // (no configuration, or a configuration or template that cannot be read, which names the
    // file and the place) is logged as an error, and no level is created; other configurations
    // still make their levels.
    void InitLevel(int index, LevelLoadType loadType);
    // Sets the current level's character running; with no level to start (none created, or the
    // one created last removed) it logs a warning.
    void StartLevel();

    // The level created last; none before the first creation, and absent once removed.
    Level* CurrentLevel() const { return currentLevel.Get(); }
    const std::shared_ptr<LevelConfig>& CurrentLevelConfig() const { return currentLevelConfig; }

    // The catalogue and the creator of level copies.
    ILevelsLoader& LevelsLoader() { return *levelsLoader; }
    ILevelCreator& LevelCreator() { return *levelCreator; }
    // The progress record; replaced by the stored one on the first frame.
    LevelSaveLoadData saveLoadData;
    // The index that the progress file holds, as loaded or last stored; -1 while it holds none.
    // A run may play from another index (--level) than the one stored: what it stores after a
    // win is never below this.
    int32_t StoredLevelIndex() const { return storedLevelIndex; }
    void SetStoredLevelIndex(int32_t index) { storedLevelIndex = index; }

private:
    // Whether a level was created and has not been removed since.
    bool HasPresentLevel() const;
    void LoadData();
    void KillPreviousLevel();
    void HandleFinishReached();
    void HandleClashedWithWall();
    void HandleLose();

    std::shared_ptr<LevelControllerConfig> levelControllerConfig;
    std::unique_ptr<ILevelsLoader> levelsLoader;
    std::unique_ptr<ILevelCreator> levelCreator;
    std::shared_ptr<LevelConfig> currentLevelConfig;
    Engine::Ref<Level> currentLevel;
    int32_t storedLevelIndex = -1;

public:
    LevelsController();
    ~LevelsController() override;
};
} // namespace Varnello
