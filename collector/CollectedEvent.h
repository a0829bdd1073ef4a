// What the collector keeps of a record: an event as one analytics service was given it, or a
// device's count of records it had to drop. Times are milliseconds since 1970: the device's
// clock, the same moved onto the collector's clock (by how far the device's clock stood from it
// when the batch was sent), and when the batch arrived.
#pragma once

#include <cstdint>
#include <string>

namespace Collector
{
struct CollectedEvent
{
    std::string id;
    std::string player;
    std::string session;
    int64_t seq = 0;
    std::string build;
    std::string service; // "first" or "second"
    std::string name;
    std::string parameters; // a JSON object, compact
    int64_t deviceTime = 0;
    int64_t time = 0;
    int64_t received = 0;
};

struct CollectedDrop
{
    std::string id;
    std::string player;
    std::string build;
    int64_t dropped = 0;
    int64_t deviceTime = 0;
    int64_t time = 0;
    int64_t received = 0;
};
} // namespace Collector
