#include "game/analytics/Analytics.h"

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
    Engine::AnalyticsServices::Second().ReportEvent(eventName, parameters);
    LogServiceEvent(eventName, parameters);
}

void Analytics::LogServiceEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters)
{
    tempServiceParameters.clear();
    for (const auto& [key, value] : parameters)
        tempServiceParameters.push_back({key, Engine::AnalyticsText(value)});
    Engine::AnalyticsServices::First().LogEvent(eventName, tempServiceParameters);
}

void AnalyticsInitializer::InitServices()
{
    auto check = std::make_shared<std::future<int>>(Engine::AnalyticsServices::First().CheckAndFixDependenciesAsync());
    Engine::ParameterAnalyticsService* service = &Engine::AnalyticsServices::First();
    // The continuation looks at no status: collection is enabled either way.
    continuation = std::async(std::launch::async,
                              [check, service]
                              {
                                  check->wait();
                                  service->SetAnalyticsCollectionEnabled(true);
                              });
}

void AnalyticsInitializer::OnDestroy()
{
    if (continuation.valid())
        continuation.wait();
}
} // namespace Varnello
