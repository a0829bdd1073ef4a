// The events in PostgreSQL: a batch is one statement (so one transaction), its records inserted
// together and kept once by id (ON CONFLICT DO NOTHING); a pool of connections lets several
// batches be stored at once.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "collector/EventStore.h"

struct pg_conn;

namespace Collector
{
class PostgresEventStore final : public EventStore
{
public:
    static std::unique_ptr<EventStore> Open(const std::string& connection, std::string& error);
    ~PostgresEventStore() override;

    bool Store(const EventBatch& batch, StoreCounts& counts, std::string& error) override;
    bool ReadEvents(const std::string& service, const std::function<void(const CollectedEvent&)>& visit,
                    std::string& error) override;
    bool Totals(StoreTotals& totals, std::string& error) override;

private:
    explicit PostgresEventStore(std::string connection) : connection_(std::move(connection)) {}
    // A connection of the pool for as long as the lease lives.
    class Lease;
    pg_conn* Acquire(std::string& error);
    void Release(pg_conn* connection);
    pg_conn* Connect(std::string& error) const;

    std::string connection_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<pg_conn*> idle_;
    int open_ = 0;
    static constexpr int MaxConnections = 16;
};
} // namespace Collector
