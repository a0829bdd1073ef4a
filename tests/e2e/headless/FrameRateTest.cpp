// The same game at any frame rate (--fps): what the game times in seconds lasts those seconds
// however many frames a device manages, so holding fire fires as often, the bot wins every
// level, and the level report can be made at the rate of a slow phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
std::vector<nlohmann::json> Play(const std::string& arguments, const TempFolder& temp, const std::string& name)
{
    std::string trace = temp / (name + ".jsonl");
    RunResult run = RunBreakwall(fmt::format("--headless {} --seed 7 --trace {} --data-dir {}", arguments, Quote(trace),
                                             Quote(temp / (name + "-data"))));
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
    std::string bad;
    std::vector<nlohmann::json> lines = ReadJsonLines(trace, bad);
    EXPECT_TRUE(bad.empty()) << bad;
    return lines;
}

int CountLevels()
{
    int count = 0;
    while (std::filesystem::exists(fmt::format("assets/Levels/Configs/Level_{}.json", count)))
        ++count;
    return count;
}
} // namespace

// Level 2 (progress index 1) has only walls to shoot, straight ahead: held from 0.5 s to 10.5 s,
// the finger fires there all along.
TEST(FrameRate, HoldingFireForTenSecondsFiresAsOftenAtAnyFrameRate)
{
    TempFolder temp("breakwall-fire-rate");
    std::ofstream(temp / "hold.jsonl")
        << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n{\"t\":10.5,\"down\":false}\n";
    std::vector<int> shots;
    for (int fps : {60, 30, 20, 10})
    {
        std::vector<nlohmann::json> lines =
            Play(fmt::format("--seconds 12 --fps {} --level 1 --input {}", fps, Quote(temp / "hold.jsonl")), temp,
                 fmt::format("hold{}", fps));
        int count = 0;
        for (const nlohmann::json& line : lines)
            if (line.value("event", "") == "sound" && line.value("clip", "") == "Audio/Shot")
                ++count;
        shots.push_back(count);
    }
    // A shot every 0.11 s: 90 in the 10 s; a slow frame rate may lose the one on the edge.
    EXPECT_NEAR(shots[0], 90, 1) << "at 60 frames a second";
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_LE(std::abs(shots[i] - shots[0]), 1) << "at 60, 30, 20 and 10 frames a second: " << shots[0] << ", "
                                                    << shots[1] << ", " << shots[2] << ", " << shots[3];
}

TEST(FrameRate, TheBotWinsEveryLevelAt60And30And20FramesASecond)
{
    TempFolder temp("breakwall-bot-rates");
    const int levels = CountLevels();
    ASSERT_GT(levels, 0);
    for (int fps : {60, 30, 20})
        for (int level = 0; level < levels; ++level)
        {
            SCOPED_TRACE(testing::Message() << "level " << level << " at " << fps << " frames a second");
            std::vector<nlohmann::json> lines =
                Play(fmt::format("--seconds 60 --fps {} --level {} --autoplay", fps, level), temp,
                     fmt::format("bot{}-{}", fps, level));
            std::string result;
            for (const nlohmann::json& line : lines)
                if (line.value("event", "") == "result" && result.empty())
                    result = line.value("result", "");
            EXPECT_EQ(result, "Win");
        }
}

TEST(FrameRate, TheLevelReportIsMadeAtTheRateAsked)
{
    TempFolder temp("breakwall-report-rate");
    // Two plays a simulated player: their bands are judged at the game's own rate only.
    RunResult run = RunBreakwall(fmt::format("--report {} --fps 20 --runs 2", Quote(temp / "report")));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(temp / "report/levels.md");
    std::stringstream table;
    table << in.rdbuf();
    EXPECT_NE(table.str().find("(`breakwall --report --fps 20`, at 20 frames a second)"), std::string::npos)
        << table.str().substr(0, 400);
}
