#include "engine/platform/AnalyticsServices.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/platform/AnalyticsServicesSetup.h"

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
// Writes events to the log; it is ready at once.
class LoggingFirstService final : public TextAnalyticsService
{
public:
    void SendEvent(const std::string& eventName, const std::vector<AnalyticsTextParameter>& parameters) override
    {
        std::string text;
        for (const AnalyticsTextParameter& parameter : parameters)
            text += fmt::format(" {}={}", parameter.name, parameter.value);
        Debug::Log(fmt::format("Analytics event {}{}", eventName, text));
    }
    std::future<int> PrepareAsync() override
    {
        std::promise<int> ready;
        ready.set_value(0);
        return ready.get_future();
    }
    void EnableCollection(bool enabled) override { collecting = enabled; }

private:
    std::atomic<bool> collecting{false};
};

class SilentSecondService final : public TypedAnalyticsService
{
public:
    void SendEvent(const std::string&, const AnalyticsParameters&) override {}
};

LoggingFirstService builtinFirst;
SilentSecondService builtinSecond;
TextAnalyticsService* installedFirst = nullptr;
TypedAnalyticsService* installedSecond = nullptr;
} // namespace

TextAnalyticsService& AnalyticsServices::First()
{
    return installedFirst ? *installedFirst : builtinFirst;
}
TypedAnalyticsService& AnalyticsServices::Second()
{
    return installedSecond ? *installedSecond : builtinSecond;
}

void AnalyticsServicesSetup::Install(TextAnalyticsService* first, TypedAnalyticsService* second)
{
    installedFirst = first;
    installedSecond = second;
}
} // namespace Engine
