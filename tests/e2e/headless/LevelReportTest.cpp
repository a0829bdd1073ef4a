// The designer tools on the real content: the level report, the picture of a level from above,
// and the content check's errors in level files.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
// Plays of each simulated player on each level: as many as the documented report, whose verdict
// the levels are tuned to (fewer tell a band apart less reliably: see docs/levels.md).
constexpr int ReportRuns = 50;

int CountLevels()
{
    int count = 0;
    while (std::filesystem::exists(fmt::format("assets/Levels/Configs/Level_{}.json", count)))
        ++count;
    return count;
}

std::string ReadText(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the content under `temp` with only its first `levels` level configurations, for reports
// that need a few levels, not the whole campaign.
std::string FirstLevels(const TempFolder& temp, int levels)
{
    std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
    for (int level = levels; std::filesystem::remove(temp / fmt::format("assets/Levels/Configs/Level_{}.json", level));
         ++level)
    {
    }
    return "--assets " + Quote(temp / "assets");
}

// The width and height in the header of a PNG file, or 0 × 0 for anything else.
std::pair<int, int> PngSize(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG")
        return {0, 0};
    auto number = [&](int at)
    { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {number(16), number(20)};
}
} // namespace

TEST(LevelReport, EveryLevelIsWonByTheBotLostWithoutPlayAndWithinItsBandsWithATableAndChartsEach)
{
    TempFolder temp("breakwall-report");
    RunResult run = RunBreakwall(fmt::format("--report {} --runs {}", Quote(temp / "report"), ReportRuns));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string table = ReadText(temp / "report/levels.md");
    int levels = CountLevels();
    ASSERT_GT(levels, 0);
    for (int level = 0; level < levels; ++level)
    {
        SCOPED_TRACE(level);
        EXPECT_NE(table.find(fmt::format("\n| {} | ", level)), std::string::npos) << "a row in the table";
        EXPECT_NE(table.find(fmt::format("![Level {}](Level_{}.png)", level, level)), std::string::npos);
        EXPECT_GT(PngSize(temp / fmt::format("report/Level_{}.png", level)).first, 0);
        EXPECT_NE(run.output.find(fmt::format("level {}: ", level)), std::string::npos) << run.output;
        for (const char* skill : {"novice", "casual", "expert"})
            EXPECT_NE(table.find(fmt::format("- {}: won ", skill), table.find(fmt::format("## Level {} (", level))),
                      std::string::npos)
                << skill << "'s win rate in the level's section";
    }
    EXPECT_NE(table.find("![The difficulty curve](Curve.png)"), std::string::npos);
    EXPECT_GT(PngSize(temp / "report/Curve.png").first, 0);
    EXPECT_EQ(table.find("**"), std::string::npos) << "no level is marked as failing";
    EXPECT_NE(run.output.find(fmt::format("report: {} levels, 0 failing", levels)), std::string::npos) << run.output;
}

TEST(LevelReport, TheReportIsTheSameHoweverManyProcessesPlayIt)
{
    TempFolder temp("breakwall-report-jobs");
    std::string assets = FirstLevels(temp, 4);
    RunResult one = RunBreakwall(fmt::format("--report {} --runs 5 --jobs 1 {}", Quote(temp / "one"), assets));
    RunResult three = RunBreakwall(fmt::format("--report {} --runs 5 --jobs 3 {}", Quote(temp / "three"), assets));
    ASSERT_NE(one.exitCode, 2) << one.output;
    ASSERT_NE(three.exitCode, 2) << three.output;
    std::string table = ReadText(temp / "one/levels.md");
    EXPECT_NE(table.find("- casual: won "), std::string::npos);
    EXPECT_EQ(table, ReadText(temp / "three/levels.md"));
}

TEST(LevelReport, ALevelWonWithoutPlayThatCannotBeWonOrOutOfItsBandsFailsTheReport)
{
    TempFolder temp("breakwall-report-fails");
    FirstLevels(temp, 5);
    // Level 1 loses its walls; level 2 is closed by two killing walls side by side, so that
    // nobody wins it and the casual players' win rate leaps after it.
    auto rewrite = [&](int level, const std::string& walls)
    {
        std::string file = temp / fmt::format("assets/Levels/Level_{}.json", level);
        std::string text = ReadText(file);
        size_t from = text.find("\"walls\": [");
        size_t to = text.find("]", from);
        ASSERT_NE(from, std::string::npos);
        std::ofstream(file, std::ios::trunc) << text.replace(from, to + 1 - from, "\"walls\": [" + walls + "]");
    };
    rewrite(1, "");
    rewrite(
        2,
        R"({"kind": "Killing", "distance": 70, "offset": -1.5}, {"kind": "Killing", "distance": 70, "offset": 1.5})");
    RunResult run = RunBreakwall("--report " + Quote(temp / "report") + " --runs 2 --assets " + Quote(temp / "assets"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("level 1: "), std::string::npos);
    EXPECT_NE(run.output.find("won without play"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot be won: the bot ran into KillingWall_"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level 2: won by 0 % of novices"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the casual win rate rises by 100 points after level 2"), std::string::npos)
        << run.output;
    // (With two plays a player the later levels' rates are too rough to pass their bands.)
    EXPECT_EQ(run.output.find("0 failing"), std::string::npos) << run.output;
    std::string table = ReadText(temp / "report/levels.md");
    EXPECT_NE(table.find("| **won without play** |"), std::string::npos) << table;
}

TEST(LevelReport, AnOverviewDrawsTheLevelFromAboveAndBadRequestsAreRefused)
{
    TempFolder temp("breakwall-overview");
    RunResult run = RunBreakwall("--level 1 --overview " + Quote(temp / "level.png"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto [width, height] = PngSize(temp / "level.png");
    EXPECT_GT(width, 300);
    EXPECT_GT(height, 300);

    struct Case
    {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--level 999 --overview " + Quote(temp / "none.png"), 1, "no overview of level 999"},
        {"--report x --overview y.png", 2, "not both"},
        {"--report x --headless --frames 5", 2, "makes its own headless runs"},
        {"--report x --level 2", 2, "plays every level"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        RunResult refused = RunBreakwall(c.arguments);
        EXPECT_EQ(refused.exitCode, c.status) << refused.output;
        EXPECT_NE(refused.output.find(c.message), std::string::npos) << refused.output;
    }
}

TEST(LevelFiles, TheContentCheckNamesTheFileAndThePlaceOfEachMistakeInALevel)
{
    TempFolder temp("breakwall-level-check");
    std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
    struct Mistake
    {
        int level;
        std::string from, to;
        const char* says;
    };
    const Mistake mistakes[] = {
        // More health than the shots on the way there can take: a wall that kills and cannot be shot down.
        {1, R"("distance": 60, "health": 8)", R"("distance": 60, "health": 90)",
         "Levels/Level_1.json: /root/overrides/walls/walls/0: wall 0 (Destructible) at 60: a character at offset -2.80 "
         "runs into it, yet only"},
        {2, R"("kind": "Killing", "distance": 140)", R"("kind": "Kiling", "distance": 140)",
         "Levels/Level_2.json: /root/overrides/walls/walls/1/kind: unknown value 'Kiling' of WallKind"},
        {3, R"("distance": 300, "health": 14)", R"("distance": 900, "health": 14)",
         "Levels/Level_3.json: /root/overrides/walls/walls/4/distance: wall 4 (Destructible): distance 900 lies "
         "past the road's end"},
        // The last wall moved back: dead road before the finish.
        {5, R"("distance": 365, "health": 16)", R"("distance": 320, "health": 16)",
         "Levels/Level_5.json: /root/overrides/walls/walls/4/distance: the finish stands 75 units after the last "
         "wall, 6.3 s of running: a level ends within 3 s (36 units) of its last wall"},
        {4, R"("distance": 148, "offset": 1.55)", R"("distance": 148, "offset": 3.55)",
         "Levels/Level_4.json: /root/overrides/walls/walls/2/offset: wall 2 (Killing): offset 3.55 lies outside "
         "the road"},
    };
    for (const Mistake& mistake : mistakes)
    {
        std::string file = temp / fmt::format("assets/Levels/Level_{}.json", mistake.level);
        std::string text = ReadText(file);
        size_t at = text.find(mistake.from);
        ASSERT_NE(at, std::string::npos) << mistake.from;
        std::ofstream(file, std::ios::trunc) << text.replace(at, mistake.from.size(), mistake.to);
    }
    std::string command = std::string(CHECK_CONTENT_BINARY) + " " + Quote(temp / "assets") + " 2>&1";
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << run.output;
    for (const Mistake& mistake : mistakes)
    {
        size_t first = run.output.find(mistake.says);
        EXPECT_NE(first, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(mistake.says, first + 1), std::string::npos) << "printed once";
    }
}
