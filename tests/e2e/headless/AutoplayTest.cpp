#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
// The first line of the trace with `"event": event`, or null.
nlohmann::json First(const std::vector<nlohmann::json>& lines, const std::string& event)
{
    for (const nlohmann::json& line : lines)
        if (line.value("event", "") == event)
            return line;
    return nullptr;
}

// Where in the trace the first line of `event` (with `state`, when given) stands; -1 for none.
std::ptrdiff_t Position(const std::vector<nlohmann::json>& lines, const std::string& event,
                        const std::string& state = "")
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].value("event", "") == event && (state.empty() || lines[i].value("state", "") == state))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The levels of the content: its configurations Levels/Configs/Level_0, 1, ...
int CountLevels()
{
    int count = 0;
    while (std::filesystem::exists(fmt::format("assets/Levels/Configs/Level_{}.json", count)))
        ++count;
    return count;
}

std::vector<nlohmann::json> Play(int level, const std::string& extra, const TempFolder& temp)
{
    std::string trace = temp / fmt::format("trace{}.jsonl", level);
    RunResult run = RunBreakwall(fmt::format("--headless --seconds 60 --level {} --seed 7 --trace {} --data-dir {} {}",
                                             level, Quote(trace), Quote(temp / fmt::format("data{}", level)), extra));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string bad;
    std::vector<nlohmann::json> lines = ReadJsonLines(trace, bad);
    EXPECT_TRUE(bad.empty()) << bad;
    return lines;
}
} // namespace

TEST(Autoplay, EveryLevelIsWonByTheBot)
{
    TempFolder temp("breakwall-autoplay");
    for (int level = 0; level < CountLevels(); ++level)
    {
        SCOPED_TRACE(level);
        std::vector<nlohmann::json> lines = Play(level, "--autoplay", temp);
        nlohmann::json created = First(lines, "level");
        ASSERT_FALSE(created.is_null());
        EXPECT_EQ(created["name"], fmt::format("Level_{}(copy)", level));
        EXPECT_EQ(created["index"], level);
        // In the order the game does it: Initialization, the level made, then WaitingStart.
        EXPECT_LT(Position(lines, "state", "Initialization"), Position(lines, "level"));
        EXPECT_LT(Position(lines, "level"), Position(lines, "state", "WaitingStart"));
        nlohmann::json result = First(lines, "result");
        ASSERT_FALSE(result.is_null()) << "no result within 60 s";
        EXPECT_EQ(result["result"], "Win");
        // The level runs 25 to 45 seconds from the start.
        double start = First(lines, "click").value("time", 0.0);
        EXPECT_GT(result["time"].get<double>() - start, 20.0);
        EXPECT_LT(result["time"].get<double>() - start, 47.0);
    }
}

TEST(Autoplay, EveryLevelHasTeethWithoutPlay)
{
    TempFolder temp("breakwall-idle");
    std::ofstream(temp / "tap.jsonl") << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n{\"t\":0.6,\"down\":false}\n";
    for (int level = 0; level < CountLevels(); ++level)
    {
        SCOPED_TRACE(level);
        std::vector<nlohmann::json> lines = Play(level, "--input " + Quote(temp / "tap.jsonl"), temp);
        nlohmann::json result = First(lines, "result");
        ASSERT_FALSE(result.is_null());
        EXPECT_EQ(result["result"], "Lose");
        EXPECT_FALSE(First(lines, "state").is_null());
    }
}
