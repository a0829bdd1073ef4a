// The seam to the two analytics services' client libraries. The game hands its events to both;
// what a service does with them (send them, write them to a trace, keep them for a test) is the
// installed client's business. Until a client is installed, events go to the engine's log.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine
{
// A typed parameter value, as the event-reporting service takes it.
using AnalyticsValue = std::variant<int32_t, int64_t, double, bool, std::string>;
// Parameters in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The standard text form of a value: an integer in decimal digits, a text unchanged.
std::string AnalyticsText(const AnalyticsValue& value);

// The first service: parameters are name and text; collection is switched on once its
// dependencies have been checked.
struct AnalyticsParameter
{
    std::string name;
    std::string value;
};

class ParameterAnalyticsService
{
public:
    virtual ~ParameterAnalyticsService() = default;
    virtual void LogEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters) = 0;
    // Checks and fixes the client's platform dependencies; completes later with a status.
    virtual std::future<int> CheckAndFixDependenciesAsync() = 0;
    // May be called from another thread than the main one.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// The second service: reads the typed parameters during the call.
class EventAnalyticsService
{
public:
    virtual ~EventAnalyticsService() = default;
    virtual void ReportEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
};

class AnalyticsServices
{
public:
    static ParameterAnalyticsService& First();
    static EventAnalyticsService& Second();
    // Installs clients; the caller keeps them alive while installed. nullptr restores the
    // built-in ones, which write each event to the engine's log.
    static void Install(ParameterAnalyticsService* first, EventAnalyticsService* second);
};
} // namespace Engine
