#include "collector/PostgresEventStore.h"

#include <libpq-fe.h>

#include <deque>

#include <fmt/format.h>

namespace Collector
{
namespace
{
constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS events (
  id char(32) PRIMARY KEY,
  player char(32) NOT NULL,
  session char(32) NOT NULL,
  seq bigint NOT NULL,
  build text NOT NULL,
  service text NOT NULL,
  name text NOT NULL,
  parameters json NOT NULL,
  device_time bigint NOT NULL,
  time bigint NOT NULL,
  received bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_player ON events (player, device_time, seq);
CREATE TABLE IF NOT EXISTS drops (
  id char(32) PRIMARY KEY,
  player char(32) NOT NULL,
  build text NOT NULL,
  dropped bigint NOT NULL,
  device_time bigint NOT NULL,
  time bigint NOT NULL,
  received bigint NOT NULL
);
)";

std::string Message(pg_conn* connection)
{
    std::string text = connection ? PQerrorMessage(connection) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Builds "($1::char(32), …), (…)" with the casts of `types`, for `rows` rows, from parameter `first`.
std::string ValueRows(const std::vector<const char*>& types, size_t rows, size_t& next)
{
    std::string sql;
    for (size_t row = 0; row < rows; ++row)
    {
        sql += row ? ",(" : "(";
        for (size_t column = 0; column < types.size(); ++column)
            sql += fmt::format("{}${}::{}", column ? "," : "", next++, types[column]);
        sql += ')';
    }
    return sql;
}
} // namespace

class PostgresEventStore::Lease
{
public:
    Lease(PostgresEventStore& store, std::string& error) : store_(store), connection_(store.Acquire(error)) {}
    ~Lease()
    {
        if (connection_)
            store_.Release(connection_);
    }
    pg_conn* operator*() const { return connection_; }

private:
    PostgresEventStore& store_;
    pg_conn* connection_;
};

pg_conn* PostgresEventStore::Connect(std::string& error) const
{
    pg_conn* connection = PQconnectdb(connection_.c_str());
    if (PQstatus(connection) != CONNECTION_OK)
    {
        error = "cannot connect to " + Describe(connection_) + ": " + Message(connection);
        PQfinish(connection);
        return nullptr;
    }
    // Quiet: notices (a table that already exists) are not the collector's news.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

std::unique_ptr<EventStore> PostgresEventStore::Open(const std::string& connection, std::string& error)
{
    std::unique_ptr<PostgresEventStore> store(new PostgresEventStore(connection));
    Lease lease(*store, error);
    if (!*lease)
        return nullptr;
    PGresult* result = PQexec(*lease, Schema);
    bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!made)
        error = "cannot make the tables in " + Describe(connection) + ": " + Message(*lease);
    PQclear(result);
    if (!made)
        return nullptr;
    return store;
}

PostgresEventStore::~PostgresEventStore()
{
    for (pg_conn* connection : idle_)
        PQfinish(connection);
}

pg_conn* PostgresEventStore::Acquire(std::string& error)
{
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !idle_.empty() || open_ < MaxConnections; });
    if (!idle_.empty())
    {
        pg_conn* connection = idle_.back();
        idle_.pop_back();
        if (PQstatus(connection) != CONNECTION_OK)
            PQreset(connection);
        if (PQstatus(connection) == CONNECTION_OK)
            return connection;
        error = "the connection to " + Describe(connection_) + " is lost: " + Message(connection);
        PQfinish(connection);
        --open_;
        return nullptr;
    }
    ++open_;
    lock.unlock();
    pg_conn* connection = Connect(error);
    if (!connection)
    {
        lock.lock();
        --open_;
        released_.notify_one();
    }
    return connection;
}

void PostgresEventStore::Release(pg_conn* connection)
{
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(connection);
    }
    released_.notify_one();
}

bool PostgresEventStore::Store(const EventBatch& batch, StoreCounts& counts, std::string& error)
{
    counts = {};
    if (batch.events.empty() && batch.drops.empty())
        return true;
    Lease lease(*this, error);
    if (!*lease)
        return false;

    // One statement: the events and the drops go in together or not at all.
    // A deque, so that the texts of the numbers stay where the values point at them.
    std::deque<std::string> numbers;
    std::vector<const char*> values;
    auto number = [&](int64_t value) { values.push_back(numbers.emplace_back(std::to_string(value)).c_str()); };
    size_t next = 1;
    std::string sql = "WITH ";
    if (!batch.events.empty())
    {
        sql += "e AS (INSERT INTO events (id, player, session, seq, build, service, name, parameters, device_time, "
               "time, received) VALUES " +
               ValueRows({"char(32)", "char(32)", "char(32)", "bigint", "text", "text", "text", "json", "bigint",
                          "bigint", "bigint"},
                         batch.events.size(), next) +
               " ON CONFLICT (id) DO NOTHING RETURNING 1)";
        for (const CollectedEvent& event : batch.events)
        {
            values.insert(values.end(), {event.id.c_str(), event.player.c_str(), event.session.c_str()});
            number(event.seq);
            values.insert(values.end(),
                          {event.build.c_str(), event.service.c_str(), event.name.c_str(), event.parameters.c_str()});
            number(event.deviceTime);
            number(event.time);
            number(event.received);
        }
    }
    if (!batch.drops.empty())
    {
        sql += batch.events.empty() ? "" : ", ";
        sql += "d AS (INSERT INTO drops (id, player, build, dropped, device_time, time, received) VALUES " +
               ValueRows({"char(32)", "char(32)", "text", "bigint", "bigint", "bigint", "bigint"}, batch.drops.size(),
                         next) +
               " ON CONFLICT (id) DO NOTHING RETURNING 1)";
        for (const CollectedDrop& drop : batch.drops)
        {
            values.insert(values.end(), {drop.id.c_str(), drop.player.c_str(), drop.build.c_str()});
            number(drop.dropped);
            number(drop.deviceTime);
            number(drop.time);
            number(drop.received);
        }
    }
    sql += fmt::format(" SELECT {} + {}", batch.events.empty() ? "0" : "(SELECT count(*) FROM e)",
                       batch.drops.empty() ? "0" : "(SELECT count(*) FROM d)");
    PGresult* result =
        PQexecParams(*lease, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    bool stored = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    if (stored)
    {
        counts.stored = std::stoll(PQgetvalue(result, 0, 0));
        counts.duplicates = static_cast<int64_t>(batch.events.size() + batch.drops.size()) - counts.stored;
    }
    else
        error = "cannot store a batch in " + Describe(connection_) + ": " + Message(*lease);
    PQclear(result);
    return stored;
}

bool PostgresEventStore::ReadEvents(const std::string& service, const std::function<void(const CollectedEvent&)>& visit,
                                    std::string& error)
{
    Lease lease(*this, error);
    if (!*lease)
        return false;
    const char* sql = "SELECT id, player, session, seq, build, service, name, parameters, device_time, time, received "
                      "FROM events WHERE $1 = '' OR service = $1 ORDER BY player, device_time, seq";
    const char* values[] = {service.c_str()};
    // Row by row, so that a large store is never held whole.
    if (!PQsendQueryParams(*lease, sql, 1, nullptr, values, nullptr, nullptr, 0) || !PQsetSingleRowMode(*lease))
    {
        error = "cannot read the events of " + Describe(connection_) + ": " + Message(*lease);
        return false;
    }
    bool read = true;
    CollectedEvent event;
    while (PGresult* result = PQgetResult(*lease))
    {
        ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE)
        {
            event.id = PQgetvalue(result, 0, 0);
            event.player = PQgetvalue(result, 0, 1);
            event.session = PQgetvalue(result, 0, 2);
            event.seq = std::stoll(PQgetvalue(result, 0, 3));
            event.build = PQgetvalue(result, 0, 4);
            event.service = PQgetvalue(result, 0, 5);
            event.name = PQgetvalue(result, 0, 6);
            event.parameters = PQgetvalue(result, 0, 7);
            event.deviceTime = std::stoll(PQgetvalue(result, 0, 8));
            event.time = std::stoll(PQgetvalue(result, 0, 9));
            event.received = std::stoll(PQgetvalue(result, 0, 10));
            visit(event);
        }
        else if (status != PGRES_TUPLES_OK && read)
        {
            error = "cannot read the events of " + Describe(connection_) + ": " + Message(*lease);
            read = false;
        }
        PQclear(result);
    }
    return read;
}

bool PostgresEventStore::Totals(StoreTotals& totals, std::string& error)
{
    Lease lease(*this, error);
    if (!*lease)
        return false;
    PGresult* result = PQexec(*lease, "SELECT (SELECT count(*) FROM events), (SELECT count(DISTINCT player) FROM "
                                      "events), (SELECT count(DISTINCT session) FROM events), (SELECT "
                                      "coalesce(sum(dropped), 0) FROM drops)");
    bool read = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    if (read)
        totals = {std::stoll(PQgetvalue(result, 0, 0)), std::stoll(PQgetvalue(result, 0, 1)),
                  std::stoll(PQgetvalue(result, 0, 2)), std::stoll(PQgetvalue(result, 0, 3))};
    else
        error = "cannot count what " + Describe(connection_) + " holds: " + Message(*lease);
    PQclear(result);
    return read;
}
} // namespace Collector
