#include "collector/SqliteEventStore.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace Collector
{
namespace
{
constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS events (
  id TEXT PRIMARY KEY,
  player TEXT NOT NULL,
  session TEXT NOT NULL,
  seq INTEGER NOT NULL,
  build TEXT NOT NULL,
  service TEXT NOT NULL,
  name TEXT NOT NULL,
  parameters TEXT NOT NULL,
  device_time INTEGER NOT NULL,
  time INTEGER NOT NULL,
  received INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS events_by_player ON events (player, device_time, seq);
CREATE TABLE IF NOT EXISTS drops (
  id TEXT PRIMARY KEY,
  player TEXT NOT NULL,
  build TEXT NOT NULL,
  dropped INTEGER NOT NULL,
  device_time INTEGER NOT NULL,
  time INTEGER NOT NULL,
  received INTEGER NOT NULL
) WITHOUT ROWID;
)";

std::string Problem(sqlite3* db, const std::string& what)
{
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Runs statements that return no rows.
bool Execute(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

void BindText(sqlite3_stmt* statement, int at, const std::string& text)
{
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int at)
{
    const unsigned char* text = sqlite3_column_text(statement, at);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, at)))
                : std::string();
}
} // namespace

sqlite3* SqliteEventStore::Connect(std::string& error) const
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
    {
        error = Problem(db, "cannot open the SQLite store " + file_);
        sqlite3_close(db);
        return nullptr;
    }
    // Another process (a report, a collector that starts again) may hold the file a moment.
    sqlite3_busy_timeout(db, 10000);
    if (!Execute(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error))
    {
        error = "cannot set up the SQLite store " + file_ + ": " + error;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<EventStore> SqliteEventStore::Open(const std::string& file, std::string& error)
{
    if (file.empty())
    {
        error = "sqlite: needs a file (sqlite:FILE)";
        return nullptr;
    }
    std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(file));
    store->writer_ = store->Connect(error);
    if (!store->writer_)
        return nullptr;
    if (!Execute(store->writer_, Schema, error))
    {
        error = "cannot make the tables of the SQLite store " + file + ": " + error;
        return nullptr;
    }
    const char* insertEvent = "INSERT OR IGNORE INTO events (id, player, session, seq, build, service, name, "
                              "parameters, device_time, time, received) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const char* insertDrop = "INSERT OR IGNORE INTO drops (id, player, build, dropped, device_time, time, received) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(store->writer_, insertEvent, -1, &store->insertEvent_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->writer_, insertDrop, -1, &store->insertDrop_, nullptr) != SQLITE_OK)
    {
        error = Problem(store->writer_, "cannot prepare the SQLite store " + file);
        return nullptr;
    }
    return store;
}

SqliteEventStore::~SqliteEventStore()
{
    sqlite3_finalize(insertEvent_);
    sqlite3_finalize(insertDrop_);
    sqlite3_close(writer_);
}

bool SqliteEventStore::Store(const EventBatch& batch, StoreCounts& counts, std::string& error)
{
    std::lock_guard lock(writing_);
    counts = {};
    if (!Execute(writer_, "BEGIN IMMEDIATE", error))
        return false;
    auto fail = [&](const std::string& what)
    {
        error = Problem(writer_, what);
        std::string ignored;
        Execute(writer_, "ROLLBACK", ignored);
        return false;
    };
    for (const CollectedEvent& event : batch.events)
    {
        sqlite3_stmt* s = insertEvent_;
        sqlite3_reset(s);
        BindText(s, 1, event.id);
        BindText(s, 2, event.player);
        BindText(s, 3, event.session);
        sqlite3_bind_int64(s, 4, event.seq);
        BindText(s, 5, event.build);
        BindText(s, 6, event.service);
        BindText(s, 7, event.name);
        BindText(s, 8, event.parameters);
        sqlite3_bind_int64(s, 9, event.deviceTime);
        sqlite3_bind_int64(s, 10, event.time);
        sqlite3_bind_int64(s, 11, event.received);
        if (sqlite3_step(s) != SQLITE_DONE)
            return fail("cannot store an event");
        (sqlite3_changes(writer_) ? counts.stored : counts.duplicates)++;
    }
    for (const CollectedDrop& drop : batch.drops)
    {
        sqlite3_stmt* s = insertDrop_;
        sqlite3_reset(s);
        BindText(s, 1, drop.id);
        BindText(s, 2, drop.player);
        BindText(s, 3, drop.build);
        sqlite3_bind_int64(s, 4, drop.dropped);
        sqlite3_bind_int64(s, 5, drop.deviceTime);
        sqlite3_bind_int64(s, 6, drop.time);
        sqlite3_bind_int64(s, 7, drop.received);
        if (sqlite3_step(s) != SQLITE_DONE)
            return fail("cannot store a count of dropped records");
        (sqlite3_changes(writer_) ? counts.stored : counts.duplicates)++;
    }
    if (!Execute(writer_, "COMMIT", error))
        return fail("cannot commit a batch");
    return true;
}

bool SqliteEventStore::ReadEvents(const std::string& service, const std::function<void(const CollectedEvent&)>& visit,
                                  std::string& error)
{
    sqlite3* db = Connect(error);
    if (!db)
        return false;
    sqlite3_stmt* s = nullptr;
    const char* sql = "SELECT id, player, session, seq, build, service, name, parameters, device_time, time, received "
                      "FROM events WHERE ?1 = '' OR service = ?1 ORDER BY player, device_time, seq";
    bool read = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
    if (read)
    {
        BindText(s, 1, service);
        CollectedEvent event;
        int step;
        while ((step = sqlite3_step(s)) == SQLITE_ROW)
        {
            event.id = ColumnText(s, 0);
            event.player = ColumnText(s, 1);
            event.session = ColumnText(s, 2);
            event.seq = sqlite3_column_int64(s, 3);
            event.build = ColumnText(s, 4);
            event.service = ColumnText(s, 5);
            event.name = ColumnText(s, 6);
            event.parameters = ColumnText(s, 7);
            event.deviceTime = sqlite3_column_int64(s, 8);
            event.time = sqlite3_column_int64(s, 9);
            event.received = sqlite3_column_int64(s, 10);
            visit(event);
        }
        read = step == SQLITE_DONE;
    }
    if (!read)
        error = Problem(db, "cannot read the events of " + file_);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return read;
}

bool SqliteEventStore::Totals(StoreTotals& totals, std::string& error)
{
    sqlite3* db = Connect(error);
    if (!db)
        return false;
    sqlite3_stmt* s = nullptr;
    const char* sql = "SELECT (SELECT count(*) FROM events), (SELECT count(DISTINCT player) FROM events), "
                      "(SELECT count(DISTINCT session) FROM events), (SELECT coalesce(sum(dropped), 0) FROM drops)";
    bool read = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    if (read)
        totals = {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                  sqlite3_column_int64(s, 3)};
    else
        error = Problem(db, "cannot count what " + file_ + " holds");
    sqlite3_finalize(s);
    sqlite3_close(db);
    return read;
}
} // namespace Collector
