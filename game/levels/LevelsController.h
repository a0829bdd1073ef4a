// Owns the level being played: loads the stored progress, creates a level from the catalogue on
// request, starts it, turns its character's outcomes into a level result and game states, and
// removes a level when it is replaced or lost.
#pragma once

#include <memory>
#include <string>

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
    Engine::EventSink<LevelResult> LevelEndedCallback() { return levelEndedCallback.Sink(); }
    // Raised when the character clashes, before the state Clashed.
    Engine::EventSink<> ClashedCallback() { return clashedCallback.Sink(); }

    // The stored progress is loaded before any other first-frame hook of the scene runs, so that
    // the first level created is the stored one.
    int StartupOrder() const override { return -100; }
    void OnFirstFrame() override;

    // InitLevel of the progress index; when another configuration is played in place of one that
    // cannot be made, the progress index moves on to it (never back).
    void InitLevel(LevelLoadType loadType);
    // Removes the current level and creates the level for (index, loadType). A configuration
    // that cannot be made (none at the path, or a configuration or template that cannot be read)
    // is logged as an error naming the file and the place, and the next configuration that can
    // be made is played in its place (past the last, from the first); it becomes the one a
    // Restart replays. Only when none can be made is no level created.
    void InitLevel(int index, LevelLoadType loadType);
    // Sets the current level's character running and returns true; with no level to start (none
    // created, or the one created last removed) it logs a warning and returns false.
    bool StartLevel();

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
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<LevelResult> levelEndedCallback;
    Engine::Event<> clashedCallback;

    // Whether a level was created and has not been removed since.
    bool HasPresentLevel() const;
    // InitLevel's work; returns the resolved index of the configuration played, -1 for none.
    int MakeLevel(int index, LevelLoadType loadType);
    // The configuration for (index, loadType), or the next one that can be made; each failure is
    // logged.
    std::shared_ptr<LevelConfig> LoadConfigToPlay(int index, LevelLoadType loadType);
    // The configuration for (index, loadType), or none with what is wrong in `problem`.
    std::shared_ptr<LevelConfig> TryLoadConfig(int index, LevelLoadType loadType, std::string& problem);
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
    // Its handlers of the current level's character's level end, clash and loss.
    Engine::Subscriptions characterSubscriptions;
    int32_t storedLevelIndex = -1;

public:
    LevelsController();
    ~LevelsController() override;
};
} // namespace Varnello
