// Where the collector keeps what it takes: SQLite (one file, nothing to set up) or PostgreSQL
// (a connection string). Each record is stored once by its id, however often it arrives; a batch
// is stored whole or not at all, so a collector killed while it stores leaves either the batch
// or nothing, and the device, which had no answer, sends it again. Store may be called from
// several threads at once; reading streams the events in the order of their players.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "collector/CollectedEvent.h"
#include "collector/EventBatch.h"

namespace Collector
{
// What a store holds.
struct StoreTotals
{
    int64_t events = 0;
    int64_t players = 0;
    int64_t sessions = 0;
    int64_t dropped = 0; // records that devices reported dropped from their outboxes
};

// What storing a batch did: records new to the store, and records it already had.
struct StoreCounts
{
    int64_t stored = 0;
    int64_t duplicates = 0;
};

class EventStore
{
public:
    virtual ~EventStore() = default;

    // Opens "sqlite:FILE" or "postgresql://…" ("postgres://…"), making its tables when they are
    // missing; null with `error` set when it cannot.
    static std::unique_ptr<EventStore> Open(const std::string& spec, std::string& error);
    // The spec with any password in it hidden, for messages.
    static std::string Describe(const std::string& spec);

    virtual bool Store(const EventBatch& batch, StoreCounts& counts, std::string& error) = 0;
    // Every event of `service` ("" for both), by player, then by the device's clock and order.
    virtual bool ReadEvents(const std::string& service, const std::function<void(const CollectedEvent&)>& visit,
                            std::string& error) = 0;
    virtual bool Totals(StoreTotals& totals, std::string& error) = 0;
};
} // namespace Collector
