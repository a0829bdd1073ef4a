// The difficulty bands of the level report, judged on made-up win rates: each band, the peak that
// lets the casual rate rise, and the tally of where a skill's plays were lost.
#include "app/report/DifficultyBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Breakwall;

namespace
{
SkillTally Rate(const std::string& skill, int wins)
{
    SkillTally tally;
    tally.skill = skill;
    tally.runs = 100;
    tally.wins = wins;
    return tally;
}

// Levels 0 .. n-1 won by `novice`, `casual` and `expert` percent; `peaks` marks levels as peaks.
std::vector<LevelSummary> Campaign(const std::vector<std::array<int, 3>>& rates, std::vector<int> peaks = {})
{
    std::vector<LevelSummary> levels;
    for (size_t i = 0; i < rates.size(); ++i)
    {
        LevelSummary level;
        level.index = static_cast<int>(i);
        level.bot.facts.peak = std::find(peaks.begin(), peaks.end(), static_cast<int>(i)) != peaks.end();
        level.skills = {Rate("novice", rates[i][0]), Rate("casual", rates[i][1]), Rate("expert", rates[i][2])};
        levels.push_back(level);
    }
    return levels;
}

struct Case
{
    const char* what;
    std::vector<std::array<int, 3>> rates;
    std::vector<int> peaks;
    int failingLevel; // -1: every level passes
    const char* says;
};
} // namespace

TEST(DifficultyBands, EachBandIsJudgedOnTheLevelsItCovers)
{
    // A campaign that keeps every band: a tutorial and three easy levels, a peak at 5, a relief
    // after it and a finale that some casual players win.
    const std::vector<std::array<int, 3>> good = {{95, 100, 100}, {92, 97, 100}, {90, 95, 100}, {91, 92, 100},
                                                  {70, 85, 98},   {40, 55, 95},  {80, 90, 99},  {20, 45, 92}};
    auto with = [&](size_t level, std::array<int, 3> rate)
    {
        std::vector<std::array<int, 3>> rates = good;
        rates[level] = rate;
        return rates;
    };
    const Case cases[] = {
        {"every band kept", good, {5}, -1, ""},
        {"a first level that novices lose", with(3, {89, 92, 100}), {5}, 3, "won by 89 % of novices"},
        {"novices may lose the later levels", with(4, {10, 85, 98}), {5}, -1, ""},
        {"a level that experts lose", with(6, {80, 90, 89}), {5}, 6, "won by 89 % of experts"},
        {"a relief after a level not marked as a peak", good, {}, 6, "rises by 35 points after level 5"},
        {"a rise of exactly the most allowed", with(6, {80, 70, 99}), {}, -1, ""},
        {"a finale too easy", with(7, {20, 61, 92}), {5}, 7, "won by 61 % of casual players"},
        {"a finale too hard", with(7, {20, 29, 92}), {5}, 7, "won by 29 % of casual players"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<LevelSummary> levels = Campaign(c.rates, c.peaks);
        Bands::Check(levels);
        for (const LevelSummary& level : levels)
        {
            bool failing = level.index == c.failingLevel;
            ASSERT_EQ(level.Passes(), !failing)
                << "level " << level.index << ": " << (level.Passes() ? "" : level.problems.front());
            if (failing)
            {
                EXPECT_NE(level.problems.front().find(c.says), std::string::npos) << level.problems.front();
            }
        }
    }
}

TEST(DifficultyBands, ATallyCountsTheWinsAndWhereThePlaysWereLost)
{
    std::vector<SkillOutcome> plays(6);
    plays[0].result = plays[3].result = "Win";
    plays[1] = {"Lose", "KillingWall_2", 0.5f, ""};
    plays[2] = {"Lose", "DestructibleWall_0", 0.1f, ""};
    plays[4] = {"Lose", "KillingWall_2", 0.6f, ""};
    plays[5].result = "-"; // no end in time
    SkillTally tally = Tally("casual", plays);
    EXPECT_EQ(tally.runs, 6);
    EXPECT_EQ(tally.wins, 2);
    EXPECT_EQ(tally.timedOut, 1);
    ASSERT_EQ(tally.lossesAt.size(), 2u);
    EXPECT_EQ(tally.lossesAt[0], std::make_pair(std::string("KillingWall_2"), 2)) << "most first";
    EXPECT_EQ(tally.lossesAt[1], std::make_pair(std::string("DestructibleWall_0"), 1));
    EXPECT_NEAR(tally.meanReachedOnLoss, 0.4f, 1e-5f);
    EXPECT_NEAR(tally.WinRate(), 100.0 / 3, 1e-9);
}
