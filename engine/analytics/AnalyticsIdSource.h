// Ids for records, players and sessions: 128 bits from a generator seeded once from the system's
// random source, written as 32 lowercase hex digits. Making one allocates nothing. A source is
// used by one thread at a time; it draws nothing from the game's own generator, so ids never
// change the course of a play.
#pragma once

#include <array>
#include <random>
#include <string>

#include "engine/analytics/AnalyticsRecord.h"

namespace Engine
{
class AnalyticsIdSource
{
public:
    AnalyticsIdSource();
    using Id = std::array<char, AnalyticsRecord::IdLength>;
    Id Next();
    std::string NextText();

private:
    std::mt19937_64 generator_;
};
} // namespace Engine
