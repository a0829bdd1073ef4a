#include "engine/platform/AnalyticsServices.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/platform/AnalyticsServicesSetup.h"

namespace Engine
{
std::string AnalyticsText(const AnalyticsValue& value)
{
    std::string text;
    AssignAnalyticsText(value, text);
    return text;
}

void AssignAnalyticsText(const AnalyticsValue& value, std::string& text)
{
    std::visit(
        [&text](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                text.assign(v);
            else if constexpr (std::is_same_v<T, bool>)
                text.assign(v ? "True" : "False");
            else
            {
                char digits[40];
                text.assign(digits, fmt::format_to_n(digits, sizeof digits, "{}", v).out);
            }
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
std::atomic<bool> sharingPlayData{true};
} // namespace

TextAnalyticsService& AnalyticsServices::First()
{
    return installedFirst ? *installedFirst : builtinFirst;
}
TypedAnalyticsService& AnalyticsServices::Second()
{
    return installedSecond ? *installedSecond : builtinSecond;
}

bool AnalyticsServices::SharingPlayData()
{
    return sharingPlayData.load();
}

void AnalyticsServices::SetSharingPlayData(bool on)
{
    sharingPlayData = on;
}

void AnalyticsServicesSetup::Install(TextAnalyticsService* first, TypedAnalyticsService* second)
{
    installedFirst = first;
    installedSecond = second;
}
} // namespace Engine
