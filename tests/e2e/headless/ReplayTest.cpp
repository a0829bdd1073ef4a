// End to end: plays recorded headless with uneven frame times, replayed, give the same trace
// event for event, and the world matches the recording in every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
struct Play
{
    std::vector<nlohmann::json> trace;
    std::vector<nlohmann::json> recording;
    std::string output;
};

// Runs breakwall with `arguments`, tracing to `trace`; fails the test on a bad exit or trace.
std::vector<nlohmann::json> Traced(const std::string& arguments, const std::string& trace, std::string& output)
{
    RunResult run = RunBreakwall(arguments + " --trace " + Quote(trace));
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
    output = run.output;
    std::string bad;
    std::vector<nlohmann::json> lines = ReadJsonLines(trace, bad);
    EXPECT_TRUE(bad.empty()) << bad;
    return lines;
}

// Records a headless play of `arguments` and replays it; returns both.
std::pair<Play, Play> RecordAndReplay(const std::string& arguments, const TempFolder& temp, const std::string& name)
{
    Play recorded, replayed;
    std::string recording = temp / (name + ".play.jsonl");
    recorded.trace = Traced(fmt::format("--headless {} --record {} --data-dir {}", arguments, Quote(recording),
                                        Quote(temp / (name + "-recorded"))),
                            temp / (name + "-recorded.jsonl"), recorded.output);
    std::string bad;
    recorded.recording = ReadJsonLines(recording, bad);
    EXPECT_TRUE(bad.empty()) << bad;
    replayed.trace = Traced(
        fmt::format("--headless --replay {} --data-dir {}", Quote(recording), Quote(temp / (name + "-replayed"))),
        temp / (name + "-replayed.jsonl"), replayed.output);
    return {recorded, replayed};
}

std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& event)
{
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& line : trace)
        if (line.value("event", "") == event)
            found.push_back(line);
    return found;
}

// The trace of the replay is the trace of the play, line for line, and the replay saw the
// recorded world in every frame.
void ExpectSamePlay(const Play& recorded, const Play& replayed)
{
    ASSERT_FALSE(recorded.trace.empty());
    EXPECT_EQ(recorded.trace.size(), replayed.trace.size());
    for (size_t i = 0; i < std::min(recorded.trace.size(), replayed.trace.size()); ++i)
        if (recorded.trace[i] != replayed.trace[i])
        {
            ADD_FAILURE() << "line " << i + 1 << " differs:\n  " << recorded.trace[i].dump() << "\n  "
                          << replayed.trace[i].dump();
            break;
        }
    EXPECT_NE(replayed.output.find("the world was the recorded one in each of them"), std::string::npos)
        << replayed.output;
    // The frames' times were uneven, as a window's are.
    std::set<double> times;
    for (const nlohmann::json& line : recorded.recording)
        if (line.contains("dt"))
            times.insert(line["dt"].get<double>());
    EXPECT_GT(times.size(), 100u);
}

TEST(Replay, ALossAndAWinWithTheNextLevelReplayToTheSameTrace)
{
    TempFolder temp("breakwall-replay");
    std::ofstream(temp / "tap.jsonl") << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n{\"t\":0.6,\"down\":false}\n";
    struct Case
    {
        const char* name;
        std::string arguments;
        const char* result;
        size_t levels; // level copies made
    };
    const Case cases[] = {
        // A tap starts the run and nobody steers: the first killing wall ends it.
        {"loss", fmt::format("--seconds 30 --level 2 --seed 4 --frame-jitter 5 --input {}", Quote(temp / "tap.jsonl")),
         "Lose", 1},
        // The bot wins, taps the win screen's button and plays on in the next level.
        {"win", "--seconds 62 --level 0 --seed 9 --frame-jitter 9 --autoplay", "Win", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto [recorded, replayed] = RecordAndReplay(c.arguments, temp, c.name);
        ExpectSamePlay(recorded, replayed);
        std::vector<nlohmann::json> results = Events(recorded.trace, "result");
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.front()["result"], c.result);
        EXPECT_EQ(Events(recorded.trace, "level").size(), c.levels);
        // The start names what the play began from.
        const nlohmann::json& start = recorded.recording.front();
        EXPECT_EQ(start["seed"], c.name == std::string("loss") ? 4 : 9);
        EXPECT_EQ(start["progress"], c.name == std::string("loss") ? 2 : 0);
    }
}

TEST(Replay, TheBotsPlayOfEveryLevelReplaysToTheSameTrace)
{
    TempFolder temp("breakwall-replay-levels");
    int levels = 0;
    while (std::filesystem::exists(fmt::format("assets/Levels/Configs/Level_{}.json", levels)))
        ++levels;
    ASSERT_GT(levels, 0);
    // Each level in a process of its own, all at once: a headless play takes a fraction of a
    // second.
    std::vector<std::future<std::pair<Play, Play>>> plays;
    for (int level = 0; level < levels; ++level)
        plays.push_back(std::async(std::launch::async,
                                   [&temp, level]
                                   {
                                       return RecordAndReplay(
                                           fmt::format("--seconds 50 --level {} --seed {} --frame-jitter {} --autoplay",
                                                       level, 100 + level, level),
                                           temp, fmt::format("level{}", level));
                                   }));
    for (int level = 0; level < levels; ++level)
    {
        SCOPED_TRACE(fmt::format("level {}", level));
        auto [recorded, replayed] = plays[static_cast<size_t>(level)].get();
        ExpectSamePlay(recorded, replayed);
        std::vector<nlohmann::json> results = Events(recorded.trace, "result");
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.front()["result"], "Win");
    }
}

TEST(Replay, AReplayOnOtherContentWarnsAndTellsWhereItDeparts)
{
    TempFolder temp("breakwall-replay-content");
    // Level 3 (progress index 2) has the bot steering round walls within its first seconds.
    auto [recorded, replayed] =
        RecordAndReplay("--seconds 12 --level 2 --seed 2 --frame-jitter 1 --autoplay", temp, "play");
    ExpectSamePlay(recorded, replayed);

    // The same play on content where swipes steer harder.
    std::filesystem::copy("assets", temp / "assets", std::filesystem::copy_options::recursive);
    std::ofstream(temp / "assets/Configs/InputConfig.json")
        << R"({ "type": "InputConfig", "fields": { "offsetSensitivity": 1.6 } })";
    std::string output;
    std::vector<nlohmann::json> trace =
        Traced(fmt::format("--headless --replay {} --assets {} --data-dir {}", Quote(temp / "play.play.jsonl"),
                           Quote(temp / "assets"), Quote(temp / "other")),
               temp / "other.jsonl", output);
    std::vector<nlohmann::json> warnings = Events(trace, "log");
    ASSERT_EQ(warnings.size(), 2u) << output;
    EXPECT_NE(warnings[0]["message"].get<std::string>().find("(Configs/InputConfig.json): the replay may not be"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(warnings[0]["frame"], 0);
    EXPECT_NE(warnings[1]["message"].get<std::string>().find("The replay departs from the recording after frame"),
              std::string::npos)
        << warnings[1];
    EXPECT_GT(warnings[1]["frame"].get<int>(), 1);
}
} // namespace
