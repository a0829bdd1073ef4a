// The swipe input: the finger's normalised x, the swipe value from its anchor with re-anchoring
// on a reversal, the order of press, swipe and release, and a release that forgets the swipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
TEST(InputControllerTest, NormalisedXMapsTheScreenWidthToMinusOneToOne)
{
    struct Case
    {
        float pixel;
        float width;
        float expected;
    };
    const Case cases[] = {
        {0, 1080, -1},   {540, 1080, 0},      {810, 1080, 0.5f}, {1080, 1080, 1},
        {1620, 1080, 2}, {-270, 1080, -1.5f}, {360, 720, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Varnello::InputController::NormalisedX(c.pixel, c.width), c.expected)
            << c.pixel << " of " << c.width;
}

// The events of the input controller as one log, one entry per raise.
struct InputLog : ::testing::Test
{
    static constexpr float Sensitivity = 2.0f;
    PlayWorld play{4, Sensitivity};
    std::vector<std::string> events;
    std::vector<float> swipes;
    Engine::Subscriptions subscriptions;

    void SetUp() override
    {
        Varnello::InputController& input = play.Input();
        subscriptions += input.PressedCallback().Subscribe([this] { events.push_back("pressed"); });
        subscriptions += input.UnPressedCallback().Subscribe([this] { events.push_back("released"); });
        subscriptions += input.SwipingCallBack().Subscribe(
            [this](float value)
            {
                events.push_back("swipe");
                swipes.push_back(value);
            });
        play.RunFrames(1);
    }

    // One frame with the finger at `x`, or lifted.
    void Hold(float x)
    {
        PlayWorld::HoldPointer(x);
        play.RunFrames(1);
    }
    void Lift()
    {
        PlayWorld::ReleasePointer();
        play.RunFrames(1);
    }
    float LastSwipe() const { return swipes.empty() ? NAN : swipes.back(); }
};

TEST_F(InputLog, ASwipeGrowsFromThePressPointAndAReversalReAnchorsAtOnce)
{
    Hold(0.2f);
    EXPECT_EQ(LastSwipe(), 0.0f) << "a press held still";
    Hold(0.2f);
    EXPECT_EQ(LastSwipe(), 0.0f) << "no reversal before the finger moves";
    Hold(0.5f);
    EXPECT_NEAR(LastSwipe(), 0.3f * Sensitivity, 1e-5f);
    Hold(0.5f);
    EXPECT_NEAR(LastSwipe(), 0.3f * Sensitivity, 1e-5f) << "holding still repeats the value";
    Hold(0.45f);
    EXPECT_NEAR(LastSwipe(), -0.05f * Sensitivity, 1e-5f) << "the anchor jumped to 0.5 in the same frame";
    Hold(0.3f);
    EXPECT_NEAR(LastSwipe(), -0.2f * Sensitivity, 1e-5f) << "moving on the new way grows from the new anchor";
    Hold(0.35f);
    EXPECT_NEAR(LastSwipe(), 0.05f * Sensitivity, 1e-5f) << "and turning again re-anchors at 0.3";
    EXPECT_TRUE(play.Input().IsPressed());
}

TEST_F(InputLog, ATapRaisesPressedOneSwipeOfZeroAndThenTheRelease)
{
    Hold(-0.7f);
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "swipe"}));
    EXPECT_EQ(LastSwipe(), 0.0f);
    Lift();
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "swipe", "released"}));
    EXPECT_FALSE(play.Input().IsPressed());
    play.RunFrames(3);
    EXPECT_EQ(events.size(), 3u) << "nothing while the finger is up";
}

// A release forgets the swipe: a new press steers from where its finger goes down, whatever
// the previous press did.
TEST_F(InputLog, ANewPressStartsFromItsOwnPointAfterARelease)
{
    struct Case
    {
        float firstFrom, firstTo, secondAt, secondMove;
    };
    const Case cases[] = {
        {0.0f, 0.5f, -0.2f, -0.1f}, // previous swipe right, new press to the left of its end
        {0.0f, -0.5f, 0.3f, 0.45f}, // previous swipe left, new press to the right of its end
        {0.1f, 0.6f, 0.6f, 0.7f},   // new press where the previous one ended
    };
    for (const Case& c : cases)
    {
        Hold(c.firstFrom);
        Hold(c.firstTo);
        ASSERT_NE(LastSwipe(), 0.0f);
        Lift();
        Hold(c.secondAt);
        EXPECT_EQ(LastSwipe(), 0.0f) << fmt::format("press at {} after {} -> {}", c.secondAt, c.firstFrom, c.firstTo);
        Hold(c.secondAt);
        EXPECT_EQ(LastSwipe(), 0.0f) << "resting keeps it at 0";
        Hold(c.secondMove);
        EXPECT_NEAR(LastSwipe(), (c.secondMove - c.secondAt) * Sensitivity, 1e-5f) << "grows from the press point";
        Lift();
    }
}
} // namespace
