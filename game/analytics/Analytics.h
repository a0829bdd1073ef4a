// Level-end events to the two analytics services: the level's progress index, its name and the
// outcome, handed to each service in the form its client takes.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsServices.h"
#include "engine/scene/Component.h"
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

// The two event names; the scene may replace the initial values.
class AnalyticsEventsNames : public Engine::Component, public IAnalyticsEventsNames
{
public:
    static void Reflect(Engine::TypeBuilder<AnalyticsEventsNames>& b)
    {
        b.Name("Varnello.AnalyticsEventsNames")
            .Base<Engine::Component>()
            .Field("levelComplete", &AnalyticsEventsNames::levelComplete)
            .Field("levelFailed", &AnalyticsEventsNames::levelFailed);
    }
    const std::string& LevelComplete() const override { return levelComplete; }
    const std::string& LevelFailed() const override { return levelFailed; }

private:
    std::string levelComplete = "level-complete";
    std::string levelFailed = "level-failed";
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
    // Sends any event to both services: the typed parameters to the second, their text forms to
    // the first.
    void LogEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters);

private:
    void LogServiceEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters);

    Engine::Ref<AnalyticsEventsNames> analyticsEventsNames;
    Engine::AnalyticsParameters tempParameters;
    std::vector<Engine::AnalyticsTextParameter> tempServiceParameters;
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
