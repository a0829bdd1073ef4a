// Sees the moments of a play that designers follow and reports each through Analytics, beside
// the level-end events of the result handling: the session's start (the reporter's first frame)
// and end (the application going to the background, which is the last a phone may tell before
// it stops the game), a level's start (the state InProgress), a clash (the levels controller's,
// with the wall and how far along the road), the tutorial's parts (reached at their zone, done
// when their wall bursts; the level's tutorial), and each pause of the world with its end (by
// the player, or because the application went to the background).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/GameState.h"

namespace Varnello
{
class Analytics;
class TutorialController;

class AnalyticsReporter : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<AnalyticsReporter>& b)
    {
        b.Name("Varnello.AnalyticsReporter").Base<Engine::Component>();
    }

    // After the levels controller has loaded the stored progress.
    int StartupOrder() const override { return -50; }
    void OnFirstFrame() override;
    // Watches the world's pause, which the pause menu sets while the world stands still.
    void OnFrame() override;
    bool RunsWhilePaused() const override { return true; }
    void OnPause(bool paused) override;

private:
    Varnello::Analytics* Analytics() const;
    // The progress index and the level copy's name (empty when there is no level).
    int Index() const;
    std::string LevelId() const;

    void HandleGameStateChanged(GameState state);
    void HandleClashed();
    void HandlePartReached(int32_t part);
    void HandlePartDone(int32_t part);
    // Listens to the tutorial of the level just created, if it has one.
    void WatchTutorial();

    Engine::Ref<TutorialController> watchedTutorial;
    int32_t reachedPart = -1;
    bool reportedPause = false;
    bool pauseFromBackground = false;
    double pausedAt = 0;
    Engine::Subscriptions subscriptions;
};
} // namespace Varnello
