// Kills at any moment lose no play data and count none twice: the game killed two hundred times
// while it records and sends, and the collector killed two hundred times while it stores, each
// leave every record stored exactly once. The figures of each run go to the test's output.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <random>

#include "collector/PrivatePostgres.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/AnalyticsSender.h"
#include "engine/analytics/CollectorAnalytics.h"
#include "engine/analytics/HttpCollectorTransport.h"
#include "tests/e2e/collector/CollectorSupport.h"

using namespace E2E;

namespace
{
constexpr int Kills = 200;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every session's records must run from 0 without a gap: a record lost between two others shows.
void ExpectNoGaps(const std::map<std::string, std::vector<Json>>& sessions)
{
    for (const auto& [session, records] : sessions)
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i]["seq"] != static_cast<int64_t>(i))
            {
                ADD_FAILURE() << "session " << session << ": record " << i << " of " << records.size() << " has seq "
                              << records[i]["seq"];
                break;
            }
}

TEST(KillTest, TheGameKilledWhileItSendsLosesNothingAndSendsNothingTwice)
{
    TempFolder temp("breakwall-kill-game");
    CollectorProcess collector("sqlite:" + temp / "events.db", temp / "collector.log");
    std::string error;
    ASSERT_TRUE(collector.Start(error)) << error;
    // A flood of play data: a start, then the back key twice a second, each a pause or a resume,
    // which keeps the sender busy for the whole run (a tenth of a second of real time).
    std::string flood = Tap(0.2, Middle);
    for (int i = 1; i < 120; ++i)
        flood += Back(i / 2.0);
    std::ofstream(temp / "flood.jsonl") << flood;
    auto game = [&](const std::string& trace)
    {
        return std::vector<std::string>{BREAKWALL_BINARY, "--headless", "--input",     temp / "flood.jsonl",
                                        "--seconds",      "60",         "--data-dir",  temp / "data",
                                        "--trace",        temp / trace, "--collector", collector.Url()};
    };

    auto start = std::chrono::steady_clock::now();
    std::mt19937 random(25);
    std::set<std::string> held; // every record found in the outbox's files after a kill
    std::set<std::string> cut;  // lines cut short by a kill
    size_t waitingBefore = 0;
    std::vector<TracedRun> runs;
    int busy = 0, drains = 0;
    for (int kill = 0, runNumber = 0; kill < Kills; ++runNumber)
    {
        Collector::ChildProcess run;
        std::string trace = fmt::format("trace-{}.jsonl", runNumber);
        ASSERT_TRUE(run.Start(game(trace), {temp / "game.log", {}, {}, SIGKILL}, error)) << error;
        // A machine slower to sync its disk than to play lets records pile up: a run to its end
        // now and then keeps them far below the outbox's bound.
        bool drain = waitingBefore > 2000;
        if (drain)
        {
            ++drains;
            ASSERT_EQ(run.Wait(), 0);
        }
        else
        {
            // Once it plays (its trace has its first frame), at a moment drawn from the next 40 ms:
            // however long the machine takes to start a game, the kill comes while it records
            // and sends.
            for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                 std::chrono::steady_clock::now() < until && run.Running();)
            {
                std::error_code code;
                if (fs::file_size(temp / trace, code) > 0 && !code)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
            run.Kill();
            ++kill;
        }
        // The game is dead: what its outbox holds now must all reach the store, but for a record
        // that the kill cut short in the middle of its write, which is dropped and counted.
        size_t waiting = 0;
        for (const char* file : {"analytics-outbox.jsonl", "analytics-taken.jsonl", "analytics-sending.jsonl"})
        {
            std::ifstream in(temp / ("data/" + std::string(file)));
            for (std::string line; std::getline(in, line);)
            {
                Json record = Json::parse(line, nullptr, false);
                if (record.is_discarded())
                    cut.insert(line);
                else if (record.contains("name"))
                {
                    held.insert(record["id"].get<std::string>());
                    ++waiting;
                }
            }
        }
        busy += !drain && waiting > 0;
        waitingBefore = waiting;
        runs.push_back(ReadTrace(temp / trace));
    }
    double killing = SecondsSince(start);
    // A last run to its end delivers what waits.
    Collector::ChildProcess last;
    ASSERT_TRUE(last.Start(game("last.jsonl"), {temp / "game.log", {}, {}, SIGKILL}, error)) << error;
    ASSERT_EQ(last.Wait(), 0);

    std::vector<Json> stored = collector.Export(temp / "export.jsonl");
    EXPECT_EQ(collector.Stats()["dropped"], cut.size()) << "records dropped beyond those cut short by a kill";
    std::set<std::string> ids;
    for (const Json& record : stored)
        ids.insert(record["id"].get<std::string>());
    size_t missing = 0;
    for (const std::string& id : held)
        missing += ids.count(id) == 0;
    EXPECT_EQ(missing, 0u) << "records held in the outbox were never stored";
    std::map<std::string, std::vector<Json>> sessions = BySession(stored);
    ExpectNoGaps(sessions);
    // Each trace is written after every frame: the stored session begins with what it shows, and
    // a killed run may have stored the records of its last frame beyond it.
    int traced = 0;
    for (const TracedRun& run : runs)
    {
        if (run.session.empty())
            continue;
        ++traced;
        std::vector<std::string> given = GivenOf(sessions[run.session]);
        ASSERT_GE(given.size(), run.given.size()) << "session " << run.session;
        EXPECT_TRUE(std::equal(run.given.begin(), run.given.end(), given.begin())) << "session " << run.session;
        EXPECT_LE(given.size() - run.given.size(), 6u) << "session " << run.session;
    }
    TracedRun lastRun = ReadTrace(temp / "last.jsonl");
    EXPECT_EQ(GivenOf(sessions[lastRun.session]), lastRun.given);
    for (const char* file : {"analytics-outbox.jsonl", "analytics-sending.jsonl"})
        EXPECT_EQ(fs::file_size(temp / ("data/" + std::string(file))), 0u) << file;
    Json stats = collector.Stats();
    std::printf("%d kills of the game in %.1f s (and %d runs to their end), each while it played: %d left records "
                "waiting in the outbox, %lld records had been stored before a kill took their answer and came again; "
                "%zu sessions and %zu records stored, %zu held in an outbox at a kill, %zu cut short\n",
                Kills, killing, drains, busy, static_cast<long long>(stats.value("duplicates", 0)), sessions.size(),
                stored.size(), held.size(), cut.size());
    EXPECT_GE(traced, Kills * 9 / 10) << "the kills should come while the game plays";
}

class CollectorKill : public testing::TestWithParam<std::string>
{
};

TEST_P(CollectorKill, TheCollectorKilledWhileItStoresLosesNothingAndStoresNothingTwice)
{
    TempFolder temp("breakwall-kill-collector");
    Collector::PrivatePostgres postgres;
    std::string error;
    std::string store = "sqlite:" + temp / "events.db";
    if (GetParam() == "postgresql")
    {
        ASSERT_TRUE(postgres.Start(error)) << error;
        store = postgres.ConnectionString();
    }
    CollectorProcess collector(store, temp / "collector.log");
    ASSERT_TRUE(collector.Start(error)) << error;

    // A device: the game's own outbox, services and sender, posting without waiting out the
    // retries, so that the collector is always storing when it is killed.
    Engine::AnalyticsEnvelope envelope{std::string(32, 'b'), std::string(32, 'c'), "kill-test"};
    Engine::AnalyticsOutbox outbox;
    fs::create_directories(temp / "device");
    ASSERT_TRUE(outbox.Open(temp / "device", envelope, error)) << error;
    Engine::CollectorAnalytics services(outbox, envelope);
    Engine::CollectorAddress address;
    ASSERT_TRUE(Engine::CollectorAddress::Parse(collector.Url(), address, error)) << error;
    Engine::AnalyticsSender sender(outbox, services, address);
    Engine::HttpCollectorTransport transport(address);
    int64_t recorded = 0;
    auto record = [&](int events)
    {
        for (int i = 0; i < events; ++i, ++recorded)
            services.SendEvent("pause", Engine::AnalyticsParameters{{"index", int32_t(recorded % 30)},
                                                                    {"id", std::string("Level_kill")}});
    };
    int cut = 0;
    auto post = [&]
    {
        std::string body;
        double now = std::max(1.0, sender.RetryAt());
        if (!sender.NextBatch(now, body))
            return false;
        Engine::CollectorReply reply = transport.Post(body, 5);
        cut += reply.status != 200;
        sender.Finished(reply, now);
        return true;
    };

    auto start = std::chrono::steady_clock::now();
    std::atomic<bool> killing{true};
    std::thread killer(
        [&]
        {
            std::mt19937 random(26);
            std::string startError;
            for (int kill = 0; kill < Kills; ++kill)
            {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 20000)(random)));
                collector.Kill();
                if (!collector.Start(startError))
                    ADD_FAILURE() << startError;
            }
            killing = false;
        });
    while (killing)
    {
        // As a game records, while what waits stays far below the outbox's bound.
        if (outbox.Pending().size() < 1000)
            record(40);
        post();
    }
    killer.join();
    double seconds = SecondsSince(start);
    // The last collector was started by the killer's thread, and dies with it: a new one.
    collector.Kill();
    ASSERT_TRUE(collector.Start(error)) << error;
    while (post())
    {
    }
    EXPECT_TRUE(outbox.Pending().empty());
    EXPECT_EQ(outbox.Dropped(), 0);

    std::vector<Json> stored = collector.Export(temp / "export.jsonl");
    std::map<std::string, std::vector<Json>> sessions = BySession(stored);
    EXPECT_EQ(static_cast<int64_t>(stored.size()), recorded);
    ASSERT_EQ(sessions.size(), 1u);
    ExpectNoGaps(sessions);
    if (GetParam() == "sqlite")
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((temp / "events.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    std::printf("%d kills of the collector (%s) in %.1f s: %d posts cut off, %zu records stored once each\n", Kills,
                GetParam().c_str(), seconds, cut, stored.size());
}

INSTANTIATE_TEST_SUITE_P(Stores, CollectorKill, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
} // namespace
