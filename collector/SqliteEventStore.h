// The events in one SQLite file: written ahead (WAL) and synced at every batch, so that an
// acknowledged batch survives a kill of the collector and a power cut; one writer at a time,
// readers on connections of their own.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "collector/EventStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Collector
{
class SqliteEventStore final : public EventStore
{
public:
    static std::unique_ptr<EventStore> Open(const std::string& file, std::string& error);
    ~SqliteEventStore() override;

    bool Store(const EventBatch& batch, StoreCounts& counts, std::string& error) override;
    bool ReadEvents(const std::string& service, const std::function<void(const CollectedEvent&)>& visit,
                    std::string& error) override;
    bool Totals(StoreTotals& totals, std::string& error) override;

private:
    explicit SqliteEventStore(std::string file) : file_(std::move(file)) {}
    // A connection to the file with the store's settings; null with `error` set.
    sqlite3* Connect(std::string& error) const;

    std::string file_;
    std::mutex writing_;
    sqlite3* writer_ = nullptr;
    sqlite3_stmt* insertEvent_ = nullptr;
    sqlite3_stmt* insertDrop_ = nullptr;
};
} // namespace Collector
