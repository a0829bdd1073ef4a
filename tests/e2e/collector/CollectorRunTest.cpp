// Play data end to end, the real game against the real collector: the store holds exactly what
// each run's trace shows the services were given, in SQLite and in PostgreSQL; play data made
// while the collector cannot be reached waits and arrives once; the player's switch stops both
// the recording and the sending.
#include <gtest/gtest.h>

#include "collector/PrivatePostgres.h"
#include "tests/e2e/collector/CollectorSupport.h"

using namespace E2E;

namespace
{
// The store of a test: an SQLite file in `temp`, or a database of a private PostgreSQL.
std::string StoreFor(const std::string& kind, const TempFolder& temp, Collector::PrivatePostgres& postgres)
{
    if (kind == "sqlite")
        return "sqlite:" + temp / "events.db";
    std::string error;
    if (!postgres.Start(error))
    {
        ADD_FAILURE() << error;
        return {};
    }
    return postgres.ConnectionString();
}

class CollectorRun : public testing::TestWithParam<std::string>
{
};

TEST_P(CollectorRun, TheStoreHoldsExactlyWhatTheTracesShowTheServicesWereGiven)
{
    TempFolder temp("breakwall-collector-run");
    Collector::PrivatePostgres postgres;
    std::string store = StoreFor(GetParam(), temp, postgres);
    ASSERT_FALSE(store.empty());
    CollectorProcess collector(store, temp / "collector.log");
    std::string error;
    ASSERT_TRUE(collector.Start(error)) << error;

    // The bot through the tutorial and the next level; then a player who pauses with the back
    // key, goes to the background and back, and runs into a wall.
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--seconds", "70", "--seed", "1", "--data-dir", temp / "data",
                       "--trace", temp / "bot.jsonl", "--collector", collector.Url()},
                      temp / "game.log"),
              0);
    std::ofstream(temp / "input.jsonl") << Tap(0.5, Middle) + Back(1.5) + Back(2.5) +
                                               "{\"t\":3.0,\"pause\":true}\n{\"t\":3.5,\"pause\":false}\n" + Back(4.0);
    ASSERT_EQ(RunGame({"--headless", "--level", "2", "--input", temp / "input.jsonl", "--seconds", "25", "--data-dir",
                       temp / "data", "--trace", temp / "player.jsonl", "--collector", collector.Url()},
                      temp / "game.log"),
              0);

    std::map<std::string, std::vector<Json>> sessions = BySession(collector.Export(temp / "export.jsonl"));
    std::set<std::string> names;
    TracedRun bot = ReadTrace(temp / "bot.jsonl"), player = ReadTrace(temp / "player.jsonl");
    EXPECT_EQ(bot.player, player.player) << "one install, one player";
    EXPECT_EQ(sessions.size(), 2u);
    for (const TracedRun* run : {&bot, &player})
    {
        ASSERT_TRUE(sessions.count(run->session)) << "the session " << run->session << " is not stored";
        EXPECT_EQ(GivenOf(sessions[run->session]), run->given);
        for (const Json& record : sessions[run->session])
        {
            EXPECT_EQ(record["player"], run->player);
            names.insert(record["name"].get<std::string>());
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"session-start", "level-start", "tutorial-part-shown", "tutorial-part-done",
                                            "level-complete", "pause", "resume", "level-clash", "level-failed",
                                            "session-end"}));
    for (const char* file : {"analytics-outbox.jsonl", "analytics-sending.jsonl"})
        EXPECT_EQ(fs::file_size(temp / ("data/" + std::string(file))), 0u) << file << " still holds records";
}

INSTANTIATE_TEST_SUITE_P(Stores, CollectorRun, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(CollectorRun, PlayDataMadeOfflineWaitsAndArrivesOnce)
{
    TempFolder temp("breakwall-collector-offline");
    CollectorProcess collector("sqlite:" + temp / "events.db", temp / "collector.log");
    std::string error;
    // A port the collector will listen on later; nothing does yet.
    ASSERT_TRUE(collector.Start(error)) << error;
    collector.Kill();
    HeldPort held(collector.Port());
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--seconds", "40", "--seed", "2", "--data-dir", temp / "data",
                       "--trace", temp / "offline.jsonl", "--collector", collector.Url()},
                      temp / "game.log"),
              0);
    TracedRun offline = ReadTrace(temp / "offline.jsonl");
    EXPECT_GT(ReadLines(temp / "data/analytics-sending.jsonl").size(), 10u) << "the records wait in the outbox";

    held.Release();
    ASSERT_TRUE(collector.Start(error)) << error;
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--seconds", "5", "--seed", "2", "--data-dir", temp / "data",
                       "--trace", temp / "online.jsonl", "--collector", collector.Url()},
                      temp / "game.log"),
              0);
    TracedRun online = ReadTrace(temp / "online.jsonl");
    std::map<std::string, std::vector<Json>> sessions = BySession(collector.Export(temp / "export.jsonl"));
    EXPECT_EQ(GivenOf(sessions[offline.session]), offline.given);
    EXPECT_EQ(GivenOf(sessions[online.session]), online.given);
}

TEST(CollectorRun, ThePlayersSwitchStopsTheRecordingAndTheSending)
{
    TempFolder temp("breakwall-collector-switch");
    CollectorProcess collector("sqlite:" + temp / "events.db", temp / "collector.log");
    std::string error;
    ASSERT_TRUE(collector.Start(error)) << error;
    // The player pauses and switches "share play data" off: what came before is sent, nothing after.
    std::ofstream(temp / "switch.jsonl") << Tap(0.5, Middle) + Tap(1.0, PauseButton) + Tap(1.5, SharePlayDataToggle) +
                                                Tap(2.0, ResumeButton);
    std::ofstream(temp / "next.jsonl") << Tap(0.5, Middle);
    for (const std::string run : {"switch", "next"})
        ASSERT_EQ(
            RunGame({"--headless", "--level", "1", "--input", temp / (run + ".jsonl"), "--seconds", "4", "--data-dir",
                     temp / "data", "--trace", temp / (run + "-trace.jsonl"), "--collector", collector.Url()},
                    temp / "game.log"),
            0);
    std::map<std::string, std::vector<Json>> sessions = BySession(collector.Export(temp / "export.jsonl"));
    TracedRun switched = ReadTrace(temp / "switch-trace.jsonl"), next = ReadTrace(temp / "next-trace.jsonl");
    std::vector<std::string> before;
    for (const std::string& given : switched.given)
        if (before.size() < 6) // session-start, level-start and pause, in both forms
            before.push_back(given);
    EXPECT_EQ(GivenOf(sessions[switched.session]), before);
    EXPECT_GT(next.given.size(), 0u) << "the game still gives its events to the services";
    EXPECT_EQ(sessions.count(next.session), 0u) << "but none is recorded or sent";
    EXPECT_EQ(fs::file_size(temp / "data/analytics-outbox.jsonl"), 0u);
}
} // namespace
