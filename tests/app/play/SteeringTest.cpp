// Steering a first-time player can aim with, on the real levels with scripted pointer timelines:
// a small drag followed by a finger held still drifts the character only gently, and its shots
// still hit the wall ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/play/PlaySupport.h"

using namespace PlayTests;

namespace
{
constexpr int FirstWallsLevel = 1; // walls to shoot only, the first of health 8, on a straight road

// A press in the middle of the screen at `t`, dragged over a tenth of a second to `to` (a
// normalised x, 0 left .. 1 right) and then held still to the end of the play.
std::string DragAndHold(double t, float to)
{
    std::string timeline = fmt::format("{{\"t\":{},\"down\":true,\"x\":0.5,\"y\":0.3}}\n", t);
    for (int step = 1; step <= 5; ++step)
        timeline += fmt::format("{{\"t\":{:.3f},\"x\":{:.4f}}}\n", t + 0.02 * step, 0.5f + (to - 0.5f) * step / 5.0f);
    return timeline;
}

// The largest sideways offset of the character from `from` to `to` (game time).
float WidestOffset(const Breakwall::LevelPlay& play, double from, double to)
{
    float widest = 0;
    for (const Breakwall::TrackPoint& point : play.track)
        if (point.time >= from && point.time <= to)
            widest = std::max(widest, std::abs(point.offset));
    return widest;
}

TEST(Steering, AFingerHeldStillAfterADragOfATenthOfTheScreenKeepsTheMiddleLaneForASecond)
{
    TempFolder scratch("breakwall-steering-lane");
    for (float to : {0.6f, 0.4f})
    {
        SCOPED_TRACE(fmt::format("dragged from 0.5 to {}", to));
        Breakwall::PlaySettings settings;
        settings.inputTimeline = DragAndHold(0.5, to);
        settings.maxSeconds = 3;
        Breakwall::LevelPlay play = Breakwall::PlayLevel(FirstWallsLevel, false, settings, scratch.path / "play");
        ASSERT_TRUE(play.started) << play.error;
        // The road has three lanes; the middle one reaches a third of its width either side.
        float middleLane = play.facts.roadWidth / 6;
        float widest = WidestOffset(play, 0, 0.6 + 1.0);
        EXPECT_LE(widest, middleLane) << "a second after the drag";
        EXPECT_GT(widest, 0.2f * middleLane) << "the drag still steers";
    }
}

TEST(Steering, TheShotsOfACharacterHeldStillAfterASmallDragHitTheWallAhead)
{
    TempFolder scratch("breakwall-steering-aim");
    for (float to : {0.6f, 0.4f})
    {
        SCOPED_TRACE(fmt::format("dragged from 0.5 to {}", to));
        Breakwall::PlaySettings settings;
        settings.inputTimeline = DragAndHold(0.5, to);
        settings.maxSeconds = 10;
        Breakwall::LevelPlay play = Breakwall::PlayLevel(FirstWallsLevel, false, settings, scratch.path / "play");
        ASSERT_TRUE(play.started) << play.error;
        ASSERT_FALSE(play.facts.walls.empty());
        const Breakwall::WallFacts& first = play.facts.walls.front();
        ASSERT_TRUE(first.spansRoad) << "a wall that must be shot down";
        EXPECT_GE(play.burstTimes.front(), 0) << first.name << " was shot down";
        EXPECT_NE(play.clashedWith, first.name);
        EXPECT_GT(play.ReachTime(0), play.burstTimes.front()) << "before the character reached it";
    }
}
} // namespace

TEST(Steering, APlayerHeldAtEitherEdgeWithFireHeldWinsEveryLevelThatHasOnlyWallsToShoot)
{
    // Steering hard to a side and holding the finger there: the character runs along the road's
    // edge, leaning into the swipe, with the fire held for the whole run.
    TempFolder scratch("breakwall-steering-edges");
    int levels = Breakwall::CountLevels({}, scratch.path / "count");
    int played = 0;
    for (int level = 0; level < levels; ++level)
        for (float to : {0.02f, 0.98f})
        {
            SCOPED_TRACE(fmt::format("level {}, dragged from 0.5 to {}", level, to));
            Breakwall::PlaySettings settings;
            settings.inputTimeline = DragAndHold(0.5, to);
            Breakwall::LevelPlay play = Breakwall::PlayLevel(level, false, settings, scratch.path / "play");
            ASSERT_TRUE(play.started) << play.error;
            bool onlyToShoot = play.facts.WallsToAvoid() == 0 && play.facts.WallsToShoot() > 0;
            if (!onlyToShoot || play.facts.name.find("Level_0") == 0)
                continue; // walls to avoid, or the tutorial, which waits for its lessons
            ++played;
            EXPECT_GT(WidestOffset(play, 0, 1e9), play.facts.roadWidth * 0.5f - 0.05f) << "it ran along the edge";
            EXPECT_EQ(play.result, "Win") << (play.clashedWith.empty() ? "" : "ran into " + play.clashedWith);
        }
    EXPECT_GT(played, 0) << "some level has only walls to shoot";
}
