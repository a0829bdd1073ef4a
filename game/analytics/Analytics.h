// Level-end events to the two analytics services: the level's progress index, its name and the
// outcome, handed to each service in the form its client takes. Beside them the play's other
// moments (a session's start and end, a level's start, a clash, the tutorial's parts, the
// pause), which AnalyticsReporter sees and sends the same way.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsServices.h"
#include "engine/scene/Component.h"
#include "game/analytics/AnalyticsParameterSlots.h"
#include "game/levels/LevelResult.h"

namespace Varnello
{
class IAnalyticsEventsNames
{
public:
    virtual ~IAnalyticsEventsNames() = default;
    virtual const std::string& LevelComplete() const = 0;
    virtual const std::string& LevelFailed() const = 0;
};

// The event names; the scene may replace the initial values.
class AnalyticsEventsNames : public Engine::Component, public IAnalyticsEventsNames
{
public:
    static void Reflect(Engine::TypeBuilder<AnalyticsEventsNames>& b)
    {
        b.Name("Varnello.AnalyticsEventsNames")
            .Base<Engine::Component>()
            .Field("levelComplete", &AnalyticsEventsNames::levelComplete)
            .Field("levelFailed", &AnalyticsEventsNames::levelFailed)
            .Field("sessionStart", &AnalyticsEventsNames::sessionStart)
            .Field("sessionEnd", &AnalyticsEventsNames::sessionEnd)
            .Field("levelStart", &AnalyticsEventsNames::levelStart)
            .Field("levelClash", &AnalyticsEventsNames::levelClash)
            .Field("tutorialPartShown", &AnalyticsEventsNames::tutorialPartShown)
            .Field("tutorialPartDone", &AnalyticsEventsNames::tutorialPartDone)
            .Field("pause", &AnalyticsEventsNames::pause)
            .Field("resume", &AnalyticsEventsNames::resume);
    }
    const std::string& LevelComplete() const override { return levelComplete; }
    const std::string& LevelFailed() const override { return levelFailed; }
    const std::string& SessionStart() const { return sessionStart; }
    const std::string& SessionEnd() const { return sessionEnd; }
    const std::string& LevelStart() const { return levelStart; }
    const std::string& LevelClash() const { return levelClash; }
    const std::string& TutorialPartShown() const { return tutorialPartShown; }
    const std::string& TutorialPartDone() const { return tutorialPartDone; }
    const std::string& Pause() const { return pause; }
    const std::string& Resume() const { return resume; }

private:
    std::string levelComplete = "level-complete";
    std::string levelFailed = "level-failed";
    std::string sessionStart = "session-start";
    std::string sessionEnd = "session-end";
    std::string levelStart = "level-start";
    std::string levelClash = "level-clash";
    std::string tutorialPartShown = "tutorial-part-shown";
    std::string tutorialPartDone = "tutorial-part-done";
    std::string pause = "pause";
    std::string resume = "resume";
};

class Analytics : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Analytics>& b)
    {
        b.Name("Varnello.Analytics")
            .Base<Engine::Component>()
            .Field("analyticsEventsNames", &Analytics::analyticsEventsNames, Engine::Required);
    }

    // Sends "index" (an integer) and "id" (a text) under the completion or failure event name.
    void LevelEnd(int index, const std::string& id, LevelResult levelResult);

    // ---- the play's other moments; "index" is the progress index and "id" the level copy's
    // name, as in the level-end events
    // "index" as the run starts.
    void SessionStart(int index);
    // "index" and "seconds": how long the run has lasted when it goes to the background.
    void SessionEnd(int index, double seconds);
    void LevelStart(int index, const std::string& id);
    // "wall": the name of the wall the character ran into; "distance": how far along the road.
    void LevelClash(int index, const std::string& id, const std::string& wall, double distance);
    // "part": the tutorial part (0 first), shown at its zone or done when its wall burst.
    void TutorialPart(int index, const std::string& id, int part, bool done);
    // "cause": "player" (the pause button or the back key) or "background".
    void Pause(int index, const std::string& id, bool background);
    // "seconds": how long the pause lasted.
    void Resume(int index, const std::string& id, double seconds);
    // Sends any event to both services: the typed parameters to the second, their text forms to
    // the first.
    void LogEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters);

private:
    // Clears tempParameters and fills them with "index" and "id".
    void BeginLevelParameters(int index, const std::string& id);
    void LogServiceEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters);

    Engine::Ref<AnalyticsEventsNames> analyticsEventsNames;
    Engine::AnalyticsParameters tempParameters;
    std::vector<Engine::AnalyticsTextParameter> tempServiceParameters;
    // The room of both lists between events.
    AnalyticsParameterSlots slots;
};

// Switches the first service's collection on when the game starts, once its preparation
// completes (whatever its status).
class AnalyticsInitializer : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<AnalyticsInitializer>& b)
    {
        b.Name("Varnello.AnalyticsInitializer").Base<Engine::Component>();
    }
    void OnFirstFrame() override { InitServices(); }
    // Waits for a continuation still running, so that it never outlives the game.
    void OnDestroy() override;

private:
    void InitServices();
    std::future<void> continuation;
};
} // namespace Varnello
