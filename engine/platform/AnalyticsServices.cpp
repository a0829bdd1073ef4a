#include "engine/platform/AnalyticsServices.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/base/Log.h"

namespace Engine
{
std::string AnalyticsText(const AnalyticsValue& value)
{
    return std::visit(
        [](const auto& v) -> std::string
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else
                return fmt::format("{}", v);
        },
        value);
}

namespace
{
// Writes events to the log; dependencies are always there.
class LoggingFirstService final : public ParameterAnalyticsService
{
public:
    void LogEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters) override
    {
        std::string text;
        for (const AnalyticsParameter& parameter : parameters)
            text += fmt::format(" {}={}", parameter.name, parameter.value);
        Debug::Log(fmt::format("Analytics event {}{}", eventName, text));
    }
    std::future<int> CheckAndFixDependenciesAsync() override
    {
        std::promise<int> ready;
        ready.set_value(0);
        return ready.get_future();
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collecting = enabled; }

private:
    std::atomic<bool> collecting{false};
};

class LoggingSecondService final : public EventAnalyticsService
{
public:
    void ReportEvent(const std::string&, const AnalyticsParameters&) override {}
};

LoggingFirstService builtinFirst;
LoggingSecondService builtinSecond;
ParameterAnalyticsService* installedFirst = nullptr;
EventAnalyticsService* installedSecond = nullptr;
} // namespace

ParameterAnalyticsService& AnalyticsServices::First()
{
    return installedFirst ? *installedFirst : builtinFirst;
}
EventAnalyticsService& AnalyticsServices::Second()
{
    return installedSecond ? *installedSecond : builtinSecond;
}

void AnalyticsServices::Install(ParameterAnalyticsService* first, EventAnalyticsService* second)
{
    installedFirst = first;
    installedSecond = second;
}
} // namespace Engine
