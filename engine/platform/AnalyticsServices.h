// The seam to the two analytics services. The game asks three things of them: prepare the first
// service (asynchronously), enable its collection, and send an event to each; and it passes on
// the player's "share play data" switch, which the installed clients obey. What a service does
// with an event (send it over the network, write it to a trace, keep it for a test) is the
// installed client's business (AnalyticsServicesSetup.h installs them). Until clients are
// installed, the first service's events go to the engine's log and the second's nowhere.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine
{
// A typed parameter value, as the second service takes it.
using AnalyticsValue = std::variant<int32_t, int64_t, double, bool, std::string>;
// Parameters in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The standard text form of a value: an integer in decimal digits, a text unchanged.
std::string AnalyticsText(const AnalyticsValue& value);
// The same into `text`, reusing its room: nothing is allocated once it holds the longest form.
void AssignAnalyticsText(const AnalyticsValue& value, std::string& text);

// A parameter of the first service: its name and its value as text.
struct AnalyticsTextParameter
{
    std::string name;
    std::string value;
};

// The first service: takes its parameters as texts, and collects once it has been prepared and
// its collection enabled.
class TextAnalyticsService
{
public:
    virtual ~TextAnalyticsService() = default;
    virtual void SendEvent(const std::string& eventName, const std::vector<AnalyticsTextParameter>& parameters) = 0;
    // Makes the service ready to collect (what it needs on the device); completes later with a
    // status.
    virtual std::future<int> PrepareAsync() = 0;
    // May be called from another thread than the main one.
    virtual void EnableCollection(bool enabled) = 0;
};

// The second service: takes typed parameters, read during the call.
class TypedAnalyticsService
{
public:
    virtual ~TypedAnalyticsService() = default;
    virtual void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
};

class AnalyticsServices
{
public:
    static TextAnalyticsService& First();
    static TypedAnalyticsService& Second();

    // The player's switch: while it is off, clients that send play data off the device record
    // and send nothing. On until switched off; read on any thread.
    static bool SharingPlayData();
    static void SetSharingPlayData(bool on);
};
} // namespace Engine
