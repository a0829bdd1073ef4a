// The designer tools of the real executable on the real content: the level report and the
// picture of a level from above.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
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

TEST(LevelReport, EveryLevelIsWonByTheBotAndLostWithoutPlayWithATableAndAChartEach)
{
    TempFolder temp("breakwall-report");
    RunResult run = RunBreakwall("--report " + Quote(temp / "report"));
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
    }
    EXPECT_EQ(table.find("**"), std::string::npos) << "no level is marked as failing";
    EXPECT_NE(run.output.find(fmt::format("report: {} levels, 0 failing", levels)), std::string::npos) << run.output;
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
