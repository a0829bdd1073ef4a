// The level report's reading of two plays: the margins of walls to shoot, and the verdict.
#include <gtest/gtest.h>

#include "app/report/LevelSummary.h"

using namespace Breakwall;

namespace
{
// A straight level with a wall to shoot at 60 and a wall to avoid at 100 (room on the left).
LevelPlay Played(const std::string& result)
{
    LevelPlay play;
    play.started = true;
    play.result = result;
    play.startTime = 1;
    LevelFacts& facts = play.facts;
    facts.roadLength = 200;
    facts.roadWidth = 6;
    facts.characterRadius = 0.4f;
    facts.shotDelay = 0.1f;
    WallFacts shoot;
    shoot.name = "Shoot";
    shoot.destructible = true;
    shoot.distance = 60;
    shoot.depth = 1.6f;
    shoot.left = -3;
    shoot.right = 3;
    shoot.health = 10;
    shoot.spansRoad = true;
    WallFacts avoid;
    avoid.name = "Avoid";
    avoid.distance = 100;
    avoid.depth = 1.6f;
    avoid.left = 0;
    avoid.right = 3.2f;
    avoid.room = 3;
    avoid.roomAt = -1.5f;
    facts.walls = {shoot, avoid};
    // Ten units a second from the start, keeping to the left half at the second wall.
    for (int i = 0; i <= 150; ++i)
    {
        float distance = static_cast<float>(i);
        play.track.push_back({1 + i * 0.1, distance, distance > 80 ? -1.5f : 0.0f});
    }
    play.burstTimes = {4.5, -1};
    play.firstHitTimes = {2.0, -1};
    return play;
}
} // namespace

TEST(LevelSummary, AWallToShootHasItsMarginAndShotsAndAWallToAvoidItsRoomAndClearance)
{
    LevelSummary summary = Summarise(3, Played("Win"), Played("Lose"));
    ASSERT_EQ(summary.rows.size(), 2u);
    const WallRow& shoot = summary.rows[0];
    // Its front (60 - 0.8 - 0.4) is reached at distance 58.8, 5.9 s after the start at 1.
    EXPECT_NEAR(shoot.reach, 6.9, 1e-9);
    EXPECT_TRUE(shoot.shotDown);
    EXPECT_NEAR(shoot.margin, 6.9 - 4.5, 1e-9);
    EXPECT_EQ(shoot.shots, 49); // first hit at 2.0, reached at 6.9: 4.9 s at 0.1 s a shot
    const WallRow& avoid = summary.rows[1];
    EXPECT_NEAR(avoid.clearance, 0 - (-1.5f + 0.4f), 1e-5); // its left edge less the body's right side
    EXPECT_NEAR(summary.MinMargin(), 2.4, 1e-9);
    EXPECT_FLOAT_EQ(summary.MinRoom(), 3);
    EXPECT_TRUE(summary.Passes());
}

TEST(LevelSummary, ALevelFailsWhenTheBotLosesOrItIsWonWithoutPlay)
{
    struct Case
    {
        const char* bot;
        const char* idle;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"Win", "Lose", {}},
        {"Lose", "Lose", {"cannot be won: the bot ran into Avoid"}},
        {"-", "Lose", {"cannot be won: the bot found no end in time"}},
        {"Win", "Win", {"won without play"}},
        {"Win", "-", {"without play the level never ends"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bot) + " / " + c.idle);
        LevelPlay bot = Played(c.bot);
        if (bot.result == "Lose")
            bot.clashedWith = "Avoid";
        LevelSummary summary = Summarise(0, bot, Played(c.idle));
        EXPECT_EQ(summary.problems, c.problems);
    }
    LevelPlay unstarted;
    unstarted.error = "bad content";
    LevelSummary summary = Summarise(0, unstarted, Played("Lose"));
    ASSERT_FALSE(summary.problems.empty());
    EXPECT_EQ(summary.problems.front(), "the bot's play did not start: bad content");
}
