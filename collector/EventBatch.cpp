#include "collector/EventBatch.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Collector
{
namespace
{
// Ordered, so that the parameters are kept in the order the game gave them.
using Json = nlohmann::ordered_json;

constexpr size_t MaxParameters = 32;
constexpr size_t MaxNameLength = 64;
constexpr size_t MaxTextLength = 1024;

bool IsId(const Json& value)
{
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool IsInteger(const Json& value)
{
    return value.is_number_integer();
}

// A short name without control characters: an event's name, a parameter's, a build.
bool IsName(const Json& value)
{
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty() || text.size() > MaxNameLength)
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Checks that `record` has exactly the members `names`; false with the first stray or missing one.
bool HasMembers(const Json& record, std::initializer_list<const char*> names, std::string& problem)
{
    for (const char* name : names)
        if (!record.contains(name))
        {
            problem = fmt::format("the member \"{}\" is missing", name);
            return false;
        }
    if (record.size() != names.size())
        for (const auto& item : record.items())
            if (std::find_if(names.begin(), names.end(), [&](const char* name) { return item.key() == name; }) ==
                names.end())
            {
                problem = fmt::format("the member \"{}\" is not one a record has", item.key());
                return false;
            }
    return true;
}

bool CheckTime(const Json& record, int64_t sent, std::string& problem)
{
    if (!IsInteger(record["time"]))
    {
        problem = "\"time\" must be an integer of milliseconds since 1970";
        return false;
    }
    int64_t time = record["time"].get<int64_t>();
    if (time > sent + EventBatch::MaxAheadMs)
    {
        problem = fmt::format("its \"time\" is {} s after the batch was sent", (time - sent) / 1000);
        return false;
    }
    if (time < sent - EventBatch::MaxAgeMs)
    {
        problem = fmt::format("its \"time\" is {} days before the batch was sent", (sent - time) / 86400000);
        return false;
    }
    return true;
}

bool ReadEvent(const Json& record, int64_t sent, int64_t received, CollectedEvent& event, std::string& problem)
{
    if (!HasMembers(record, {"id", "player", "session", "seq", "build", "time", "service", "name", "parameters"},
                    problem))
        return false;
    for (const char* idName : {"id", "player", "session"})
        if (!IsId(record[idName]))
        {
            problem = fmt::format("\"{}\" must be 32 lowercase hex digits", idName);
            return false;
        }
    if (!IsInteger(record["seq"]) || record["seq"].get<int64_t>() < 0)
    {
        problem = "\"seq\" must be an integer of 0 or more";
        return false;
    }
    if (!IsName(record["build"]) || !IsName(record["name"]))
    {
        problem = fmt::format("\"build\" and \"name\" must be texts of 1 to {} characters", MaxNameLength);
        return false;
    }
    const Json& service = record["service"];
    if (service != "first" && service != "second")
    {
        problem = "\"service\" must be \"first\" or \"second\"";
        return false;
    }
    if (!CheckTime(record, sent, problem))
        return false;
    const Json& parameters = record["parameters"];
    if (!parameters.is_object() || parameters.size() > MaxParameters)
    {
        problem = fmt::format("\"parameters\" must be an object of at most {} members", MaxParameters);
        return false;
    }
    bool texts = service == "first";
    for (const auto& [key, value] : parameters.items())
    {
        if (key.empty() || key.size() > MaxNameLength)
        {
            problem = fmt::format("a parameter's name must have 1 to {} characters", MaxNameLength);
            return false;
        }
        bool fits = value.is_string() ? value.get_ref<const std::string&>().size() <= MaxTextLength
                                      : !texts && (value.is_number() || value.is_boolean() || value.is_null());
        if (!fits)
        {
            problem = texts ? fmt::format("the first service's parameter \"{}\" must be a text of at most {} "
                                          "characters",
                                          key, MaxTextLength)
                            : fmt::format("the parameter \"{}\" must be a text of at most {} characters, a number or "
                                          "true or false",
                                          key, MaxTextLength);
            return false;
        }
    }
    event.id = record["id"];
    event.player = record["player"];
    event.session = record["session"];
    event.seq = record["seq"];
    event.build = record["build"];
    event.service = service;
    event.name = record["name"];
    event.parameters = parameters.dump();
    event.deviceTime = record["time"];
    event.time = event.deviceTime + (received - sent);
    event.received = received;
    return true;
}

bool ReadDrop(const Json& record, int64_t sent, int64_t received, CollectedDrop& drop, std::string& problem)
{
    if (!HasMembers(record, {"id", "player", "build", "time", "dropped"}, problem))
        return false;
    if (!IsId(record["id"]) || !IsId(record["player"]))
    {
        problem = "\"id\" and \"player\" must be 32 lowercase hex digits";
        return false;
    }
    if (!IsName(record["build"]))
    {
        problem = fmt::format("\"build\" must be a text of 1 to {} characters", MaxNameLength);
        return false;
    }
    if (!IsInteger(record["dropped"]) || record["dropped"].get<int64_t>() < 1)
    {
        problem = "\"dropped\" must be an integer of 1 or more";
        return false;
    }
    if (!CheckTime(record, sent, problem))
        return false;
    drop.id = record["id"];
    drop.player = record["player"];
    drop.build = record["build"];
    drop.dropped = record["dropped"];
    drop.deviceTime = record["time"];
    drop.time = drop.deviceTime + (received - sent);
    drop.received = received;
    return true;
}
} // namespace

bool EventBatch::Parse(std::string_view body, int64_t received, EventBatch& batch, std::string& error)
{
    batch = {};
    if (body.size() > MaxBytes)
    {
        error = fmt::format("the batch has more than {} bytes", MaxBytes);
        return false;
    }
    int64_t sent = 0;
    bool headerRead = false;
    size_t lineNumber = 0;
    size_t records = 0;
    while (!body.empty())
    {
        size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        Json record = Json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object())
        {
            error = fmt::format("line {}: not a JSON object (or not UTF-8)", lineNumber);
            return false;
        }
        if (!headerRead)
        {
            if (record.size() != 1 || !record.contains("sent") || !IsInteger(record["sent"]))
            {
                error = fmt::format("line {}: the batch must begin with {{\"sent\":<milliseconds since 1970>}}",
                                    lineNumber);
                return false;
            }
            sent = record["sent"];
            headerRead = true;
            continue;
        }
        if (++records > MaxRecords)
        {
            error = fmt::format("the batch has more than {} records", MaxRecords);
            return false;
        }
        std::string problem;
        bool read = record.contains("dropped")
                        ? ReadDrop(record, sent, received, batch.drops.emplace_back(), problem)
                        : ReadEvent(record, sent, received, batch.events.emplace_back(), problem);
        if (!read)
        {
            error = fmt::format("line {}: {}", lineNumber, problem);
            return false;
        }
    }
    if (!headerRead)
    {
        error = "the batch is empty";
        return false;
    }
    return true;
}
} // namespace Collector
