// A batch as the game posts it: JSON lines, the first {"sent":<ms>} with the device's clock at
// sending, then one record a line (the game's engine/analytics/AnalyticsRecord.h says their
// form). Reading checks everything a stored event relies on and says what is wrong, naming the
// line, so that the collector answers a bad batch with 400 and that reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collector/CollectedEvent.h"

namespace Collector
{
struct EventBatch
{
    // A body larger than this (after decompression) is refused whole (413).
    static constexpr size_t MaxBytes = 4 * 1024 * 1024;
    static constexpr size_t MaxRecords = 1000;
    // A record may be this much younger than the batch that carries it (a clock set back a
    // little between the two), and this much older (the outbox's bound keeps it far less).
    static constexpr int64_t MaxAheadMs = 60 * 1000;
    static constexpr int64_t MaxAgeMs = 400LL * 24 * 3600 * 1000;

    std::vector<CollectedEvent> events;
    std::vector<CollectedDrop> drops;

    // Reads `body`, received at `received` (the collector's clock); false with `error` naming
    // the line and what is wrong with it.
    static bool Parse(std::string_view body, int64_t received, EventBatch& batch, std::string& error);
};
} // namespace Collector
