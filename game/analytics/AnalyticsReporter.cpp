#include "game/analytics/AnalyticsReporter.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/analytics/Analytics.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteractingHandler.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/tutorial/TutorialController.h"
#include "game/walls/WallBase.h"

namespace Varnello
{
Varnello::Analytics* AnalyticsReporter::Analytics() const
{
    return Mediator::Instance()->Analytics();
}

int AnalyticsReporter::Index() const
{
    Varnello::LevelsController* levels = Mediator::Instance()->LevelsController();
    return levels ? levels->saveLoadData.currentLevelIndex : 0;
}

std::string AnalyticsReporter::LevelId() const
{
    Varnello::LevelsController* levels = Mediator::Instance()->LevelsController();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    return level ? level->Owner().Name() : std::string();
}

void AnalyticsReporter::OnFirstFrame()
{
    Mediator* mediator = Mediator::Instance();
    // The reporter lives as long as the scene; its listeners go with it.
    if (StateMachine* machine = mediator->StateMachine())
        subscriptions +=
            machine->GameStateChangedCallback().Subscribe(this, &AnalyticsReporter::HandleGameStateChanged);
    if (LevelsController* levels = mediator->LevelsController())
        subscriptions += levels->ClashedCallback().Subscribe(this, &AnalyticsReporter::HandleClashed);
    if (Varnello::Analytics* analytics = Analytics())
        analytics->SessionStart(Index());
    WatchTutorial();
}

void AnalyticsReporter::OnFrame()
{
    bool paused = GetWorld()->GamePaused();
    if (paused == reportedPause)
        return;
    reportedPause = paused;
    Varnello::Analytics* analytics = Analytics();
    if (!analytics)
        return;
    double now = Engine::Time::UnscaledTime();
    if (paused)
    {
        pausedAt = now;
        analytics->Pause(Index(), LevelId(), pauseFromBackground);
    }
    else
        analytics->Resume(Index(), LevelId(), now - pausedAt);
    pauseFromBackground = false;
}

void AnalyticsReporter::OnPause(bool paused)
{
    if (!paused)
        return;
    // A world that stands still already was paused by the player.
    pauseFromBackground = !GetWorld()->GamePaused();
    if (Varnello::Analytics* analytics = Analytics())
        analytics->SessionEnd(Index(), Engine::Time::UnscaledTime());
}

void AnalyticsReporter::HandleGameStateChanged(GameState state)
{
    if (state == GameState::WaitingStart)
        WatchTutorial();
    else if (state == GameState::InProgress)
        if (Varnello::Analytics* analytics = Analytics())
            analytics->LevelStart(Index(), LevelId());
}

void AnalyticsReporter::HandleClashed()
{
    Varnello::LevelsController* levels = Mediator::Instance()->LevelsController();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    Varnello::Analytics* analytics = Analytics();
    if (!level || !analytics)
        return;
    std::string wall;
    double distance = 0;
    if (Character* character = level->GetLevelData().currentCharacter.Get())
    {
        if (CharacterInteractingHandler* handler = character->InteractingHandler())
            if (WallBase* clashed = handler->ClashedWall())
                wall = clashed->Owner().Name();
        if (CharacterMovementController* movement = character->MovementController())
            if (Engine::SplineFollower* follower = movement->RoadFollower(); follower && follower->Spline())
                distance = follower->Percent() * follower->Spline()->Length();
    }
    analytics->LevelClash(Index(), LevelId(), wall, distance);
}

void AnalyticsReporter::WatchTutorial()
{
    Varnello::LevelsController* levels = Mediator::Instance()->LevelsController();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    TutorialController* tutorial = level ? level->Owner().GetComponentInChildren<TutorialController>() : nullptr;
    if (!tutorial || watchedTutorial == tutorial)
        return;
    watchedTutorial = tutorial;
    reachedPart = -1;
    // The listeners go with the tutorial.
    subscriptions += tutorial->PartReachedCallback().Subscribe(this, &AnalyticsReporter::HandlePartReached);
    subscriptions += tutorial->PartDoneCallback().Subscribe(this, &AnalyticsReporter::HandlePartDone);
}

void AnalyticsReporter::HandlePartReached(int32_t part)
{
    // Once a part, however often its zone is entered.
    if (part == reachedPart)
        return;
    reachedPart = part;
    if (Varnello::Analytics* analytics = Analytics())
        analytics->TutorialPart(Index(), LevelId(), part, false);
}

void AnalyticsReporter::HandlePartDone(int32_t part)
{
    if (Varnello::Analytics* analytics = Analytics())
        analytics->TutorialPart(Index(), LevelId(), part, true);
}
} // namespace Varnello
