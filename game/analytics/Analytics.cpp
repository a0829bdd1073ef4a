#include "game/analytics/Analytics.h"

#include <cmath>

#include "engine/base/BackgroundWork.h"

namespace Varnello
{
void Analytics::LevelEnd(int index, const std::string& id, LevelResult levelResult)
{
    BeginLevelParameters(index, id);
    const std::string& name =
        levelResult == LevelResult::Win ? analyticsEventsNames->LevelComplete() : analyticsEventsNames->LevelFailed();
    LogEvent(name, tempParameters);
}

void Analytics::BeginLevelParameters(int index, const std::string& id)
{
    slots.Clear(tempParameters);
    slots.Add(tempParameters, "index", static_cast<int32_t>(index));
    slots.Add(tempParameters, "id", id);
}

namespace
{
// Seconds to a tenth, as a designer reads them.
double Tenths(double seconds)
{
    return std::round(seconds * 10.0) / 10.0;
}
} // namespace

void Analytics::SessionStart(int index)
{
    slots.Clear(tempParameters);
    slots.Add(tempParameters, "index", static_cast<int32_t>(index));
    LogEvent(analyticsEventsNames->SessionStart(), tempParameters);
}

void Analytics::SessionEnd(int index, double seconds)
{
    slots.Clear(tempParameters);
    slots.Add(tempParameters, "index", static_cast<int32_t>(index));
    slots.Add(tempParameters, "seconds", Tenths(seconds));
    LogEvent(analyticsEventsNames->SessionEnd(), tempParameters);
}

void Analytics::LevelStart(int index, const std::string& id)
{
    BeginLevelParameters(index, id);
    LogEvent(analyticsEventsNames->LevelStart(), tempParameters);
}

void Analytics::LevelClash(int index, const std::string& id, const std::string& wall, double distance)
{
    BeginLevelParameters(index, id);
    slots.Add(tempParameters, "wall", wall);
    slots.Add(tempParameters, "distance", Tenths(distance));
    LogEvent(analyticsEventsNames->LevelClash(), tempParameters);
}

void Analytics::TutorialPart(int index, const std::string& id, int part, bool done)
{
    BeginLevelParameters(index, id);
    slots.Add(tempParameters, "part", static_cast<int32_t>(part));
    LogEvent(done ? analyticsEventsNames->TutorialPartDone() : analyticsEventsNames->TutorialPartShown(),
             tempParameters);
}

void Analytics::Pause(int index, const std::string& id, bool background)
{
    BeginLevelParameters(index, id);
    slots.Add(tempParameters, "cause", background ? "background" : "player");
    LogEvent(analyticsEventsNames->Pause(), tempParameters);
}

void Analytics::Resume(int index, const std::string& id, double seconds)
{
    BeginLevelParameters(index, id);
    slots.Add(tempParameters, "seconds", Tenths(seconds));
    LogEvent(analyticsEventsNames->Resume(), tempParameters);
}

void Analytics::LogEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters)
{
    Engine::AnalyticsServices::Second().SendEvent(eventName, parameters);
    LogServiceEvent(eventName, parameters);
}

void Analytics::LogServiceEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters)
{
    slots.Clear(tempServiceParameters);
    for (const auto& [key, value] : parameters)
        slots.Add(tempServiceParameters, key, value);
    Engine::AnalyticsServices::First().SendEvent(eventName, tempServiceParameters);
}

void AnalyticsInitializer::InitServices()
{
    auto preparation = std::make_shared<std::future<int>>(Engine::AnalyticsServices::First().PrepareAsync());
    Engine::TextAnalyticsService* service = &Engine::AnalyticsServices::First();
    // The continuation looks at no status: collection is enabled either way. It is the game's
    // only work off the main thread, and it takes no part in the game's course: it switches the
    // service's collection on and the game reads nothing back, so a play goes the same way
    // whenever it finishes.
    continuation = Engine::RunInBackground(
        [preparation, service]
        {
            preparation->wait();
            service->EnableCollection(true);
        });
}

void AnalyticsInitializer::OnDestroy()
{
    if (continuation.valid())
        continuation.wait();
}
} // namespace Varnello
