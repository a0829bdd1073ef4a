#include "game/analytics/Analytics.h"

#include "engine/base/BackgroundWork.h"

namespace Varnello
{
void Analytics::LevelEnd(int index, const std::string& id, LevelResult levelResult)
{
    tempParameters.clear();
    tempParameters.emplace_back("index", Engine::AnalyticsValue(static_cast<int32_t>(index)));
    tempParameters.emplace_back("id", Engine::AnalyticsValue(id));
    const std::string& name =
        levelResult == LevelResult::Win ? analyticsEventsNames->LevelComplete() : analyticsEventsNames->LevelFailed();
    LogEvent(name, tempParameters);
}

void Analytics::LogEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters)
{
    Engine::AnalyticsServices::Second().SendEvent(eventName, parameters);
    LogServiceEvent(eventName, parameters);
}

void Analytics::LogServiceEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters)
{
    tempServiceParameters.clear();
    for (const auto& [key, value] : parameters)
        tempServiceParameters.push_back({key, Engine::AnalyticsText(value)});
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
