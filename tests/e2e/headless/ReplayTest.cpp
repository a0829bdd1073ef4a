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

TEST(Replay, ALossAPauseAndAWinWithTheNextLevelReplayToTheSameTrace)
{
    TempFolder temp("breakwall-replay");
    const std::string tap = "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n{\"t\":0.6,\"down\":false}\n";
    std::ofstream(temp / "tap.jsonl") << tap;
    // To the background at 2 s and back at 3 s; the pause menu holds the game until its Resume
    // button is tapped at 3.5 s. The player had switched the sound off in an earlier run.
    std::ofstream(temp / "pause.jsonl")
        << tap << "{\"t\":2.0,\"pause\":true}\n{\"t\":3.0,\"pause\":false}\n"
        << "{\"t\":3.5,\"down\":true,\"x\":0.5,\"y\":0.268}\n{\"t\":3.6,\"down\":false}\n";
    std::filesystem::create_directories(temp / "pause-recorded");
    std::ofstream(temp / "pause-recorded/preferences.json") << R"({"settings.sound":"off"})";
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
        {"pause",
         fmt::format("--seconds 30 --level 0 --seed 6 --frame-jitter 6 --input {}", Quote(temp / "pause.jsonl")),
         "Lose", 1},
        // The bot wins, taps the win screen's button and plays on in the next level.
        {"win", "--seconds 40 --level 0 --seed 9 --frame-jitter 9 --autoplay", "Win", 2},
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
    }
    // The start names what each play began from, and the pause is in the frames.
    std::string bad;
    std::vector<nlohmann::json> loss = ReadJsonLines(temp / "loss.play.jsonl", bad);
    ASSERT_FALSE(loss.empty());
    EXPECT_EQ(loss.front()["seed"], 4);
    EXPECT_EQ(loss.front()["progress"], 2);
    std::vector<nlohmann::json> pause = ReadJsonLines(temp / "pause.play.jsonl", bad);
    ASSERT_FALSE(pause.empty());
    EXPECT_EQ(pause.front()["preferences"], nlohmann::json::parse(R"({"settings.sound":"off"})"));
    std::vector<nlohmann::json> changes;
    for (const nlohmann::json& line : pause)
        if (line.contains("pause"))
            changes.push_back(line["pause"]);
    EXPECT_EQ(changes, (std::vector<nlohmann::json>{{true}, {false}}));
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
                                           fmt::format("--seconds 60 --level {} --seed {} --frame-jitter {} --autoplay",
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

    // A recording of version 1 (made while a timed wait lasted whole frames) is still read; where
    // it departs, the warning says why it may.
    {
        std::ifstream in(temp / "play.play.jsonl");
        std::ofstream out(temp / "old.play.jsonl");
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            nlohmann::json json = nlohmann::json::parse(line);
            if (number == 1)
                json["version"] = 1;
            if (json.value("frame", 0) == 30)
                json["check"] = "0000000000000000";
            out << json.dump() << "\n";
        }
    }
    trace =
        Traced(fmt::format("--headless --replay {} --data-dir {}", Quote(temp / "old.play.jsonl"), Quote(temp / "old")),
               temp / "old.jsonl", output);
    warnings = Events(trace, "log");
    ASSERT_EQ(warnings.size(), 1u) << output;
    EXPECT_NE(warnings[0]["message"].get<std::string>().find(
                  "after frame 29: the world is not the one recorded (a recording of version 1, made while a "
                  "timed wait lasted whole frames"),
              std::string::npos)
        << warnings[0];
}
} // namespace
