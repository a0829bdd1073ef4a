// The character's movement along the road: the acceleration in physics steps, the stop that
// holds it still, the sideways offset inside the road's width and the clamped lean.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/platform/Application.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::CharacterTuning;
using PlayTest::PlayWorld;

namespace
{
constexpr float PhysicsStep = Engine::Time::FixedDeltaTime;

struct MovementTest : ::testing::Test
{
    PlayWorld play;
    Varnello::LevelData level = play.MakeLevel();

    Varnello::Character& Make(const CharacterTuning& tuning)
    {
        Varnello::Character& character = play.MakeCharacter(level, tuning);
        play.RunFrames(1, PhysicsStep);
        return character;
    }
};

TEST_F(MovementTest, AccelerationStepsToFullSpeedWithTheLastStepPassingOneInTheSameStep)
{
    CharacterTuning tuning;
    tuning.accelerationStep = 0.3f;
    tuning.movementSpeed = 12;
    Varnello::Character& character = Make(tuning);
    Varnello::CharacterMovementController& movement = *character.MovementController();
    Engine::SplineFollower& follower = PlayWorld::Follower(character);

    struct Seen
    {
        float scale;
        double physicsTime;
    };
    std::vector<Seen> seen;
    Engine::Subscription scales = movement.MoveSpeedScaleChangedCallback().Subscribe(
        [&](float scale) {
            seen.push_back({scale, play.World().GetClock().physicsTime});
        });

    character.Run();
    // Until the first physics step the follower holds the full speed.
    EXPECT_EQ(follower.FollowSpeed(), 12.0f);
    std::vector<float> speeds;
    for (int step = 0; step < 6; ++step)
    {
        play.RunFrames(1, PhysicsStep); // one physics step per frame
        speeds.push_back(follower.FollowSpeed());
    }

    ASSERT_EQ(seen.size(), 5u);
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(seen[i].scale, expected[i], 1e-5f) << "value " << i;
    EXPECT_EQ(seen[4].scale, 1.0f);
    EXPECT_EQ(seen[3].physicsTime, seen[4].physicsTime) << "1.2 and 1 come in the same physics step";
    EXPECT_LT(seen[2].physicsTime, seen[3].physicsTime);
    EXPECT_NEAR(speeds[0], 12 * 0.3f, 1e-4f);
    EXPECT_EQ(speeds[3], 12.0f) << "the follow speed ends at exactly the configured speed";
    EXPECT_EQ(speeds[5], 12.0f);
    EXPECT_EQ(movement.MoveSpeedScale(), 1.0f);
}

TEST(MovementCasesTest, AStepOfOneOrMoreReachesFullSpeedAtTheFirstPhysicsStep)
{
    for (float step : {1.0f, 2.5f})
    {
        PlayWorld world;
        Varnello::LevelData stepLevel = world.MakeLevel();
        CharacterTuning tuning;
        tuning.accelerationStep = step;
        Varnello::Character& character = world.MakeCharacter(stepLevel, tuning);
        character.Run();
        world.RunFrames(1, PhysicsStep);
        EXPECT_EQ(character.MovementController()->MoveSpeedScale(), 1.0f) << "step " << step;
        EXPECT_EQ(PlayWorld::Follower(character).FollowSpeed(), tuning.movementSpeed) << "step " << step;
    }
}

// A stop during the acceleration ends it: the character stands still from then on.
TEST_F(MovementTest, AStopDuringTheAccelerationHoldsTheCharacterStill)
{
    CharacterTuning tuning;
    tuning.accelerationStep = 0.1f;
    Varnello::Character& character = Make(tuning);
    Varnello::CharacterMovementController& movement = *character.MovementController();
    int moved = 0;
    Engine::Subscription moves = movement.MovedCallback().Subscribe([&](Engine::Vector3) { ++moved; });

    character.Run();
    play.RunFrames(3, PhysicsStep);
    ASSERT_GT(moved, 0) << "the character reports its motion while it runs";
    ASSERT_LT(movement.MoveSpeedScale(), 1.0f);
    movement.StopMovement();
    int movedAtStop = moved;
    Engine::Vector3 stoppedAt = character.CacheTransform().Position();

    play.RunSeconds(1.0f);
    EXPECT_EQ(movement.MoveSpeedScale(), 0.0f);
    EXPECT_EQ(PlayWorld::Follower(character).FollowSpeed(), 0.0f);
    EXPECT_FALSE(movement.IsMove());
    EXPECT_EQ(moved, movedAtStop) << "no motion is reported after the stop";
    PlayTest::ExpectNear(character.CacheTransform().Position(), stoppedAt, 1e-5f);
}

TEST_F(MovementTest, InitPlacesTheCharacterAtTheStartOffsetStandingStill)
{
    Varnello::Character& character = Make({});
    EXPECT_DOUBLE_EQ(character.MovementController()->StartOfMovementOffsetPercent(),
                     static_cast<double>(10.0f / 400.0f));
    PlayTest::ExpectNear(character.CacheTransform().Position(), {0, 0, 10}, 1e-3f);
    play.RunSeconds(0.5f);
    PlayTest::ExpectNear(character.CacheTransform().Position(), {0, 0, 10}, 1e-3f);
}

TEST(MovementCasesTest, TheOffsetStopsExactlyAtTheRoadsEdgeWhileTheLeanFollowsTheFullSwipe)
{
    struct Case
    {
        float width;
        float swipe;
        float expectedOffset;
    };
    // offsetSpeed 0.5, rotationSensitivity 20, lean bounds -30..30.
    const Case cases[] = {
        {6, 1.0f, 0.5f},    // inside the road
        {6, 10.0f, 3.0f},   // past the right edge: exactly at the limit
        {6, -10.0f, -3.0f}, // past the left edge
        {0, 1.2f, 0.0f},    // no width: the offset stays at the centre line
    };
    for (const Case& c : cases)
    {
        PlayWorld world;
        Varnello::LevelData roadLevel = world.MakeLevel(c.width);
        Varnello::Character& character = world.MakeCharacter(roadLevel);
        world.RunFrames(1); // one frame at the target frame rate: the step of one frame
        character.Run();
        character.MovementController()->SetOffset(c.swipe);
        Engine::SplineFollower& follower = PlayWorld::Follower(character);
        EXPECT_EQ(follower.MotionOffset().x, c.expectedOffset) << "width " << c.width << " swipe " << c.swipe;
        EXPECT_EQ(follower.MotionRotationOffset().y, Engine::Math::Clamp(20 * c.swipe, -30, 30))
            << "width " << c.width << " swipe " << c.swipe;
    }
}

TEST_F(MovementTest, TheLeanIsClampedAndOnlyItsVerticalAxisChanges)
{
    Varnello::Character& character = Make({});
    character.Run();
    Varnello::CharacterMovementController& movement = *character.MovementController();
    Engine::SplineFollower& follower = PlayWorld::Follower(character);
    follower.SetMotionRotationOffset({4, 0, -6});
    follower.SetMotionOffset({0, 0.25f});

    const std::pair<float, float> swipes[] = {{-5.0f, -30.0f}, {0.5f, 10.0f}, {2.0f, 30.0f}};
    for (auto [swipe, lean] : swipes)
    {
        movement.SetOffset(swipe);
        EXPECT_EQ(follower.MotionRotationOffset(), Engine::Vector3(4, lean, -6)) << "swipe " << swipe;
        EXPECT_EQ(follower.MotionOffset().y, 0.25f) << "the vertical offset is kept";
    }
}

TEST_F(MovementTest, SwipesBeforeTheRunAreIgnoredButAReleaseStillResetsTheLean)
{
    Varnello::Character& character = Make({});
    Engine::SplineFollower& follower = PlayWorld::Follower(character);
    follower.SetMotionRotationOffset({3, 5, 7});

    PlayWorld::HoldPointer(0.0f);
    play.RunFrames(1);
    PlayWorld::HoldPointer(0.6f);
    play.RunFrames(5);
    EXPECT_EQ(follower.MotionOffset().x, 0.0f);
    EXPECT_EQ(follower.MotionRotationOffset(), Engine::Vector3(3, 5, 7));

    PlayWorld::ReleasePointer();
    play.RunFrames(1);
    EXPECT_EQ(follower.MotionRotationOffset(), Engine::Vector3(0, 0, 0));
}

// Holding a swipe drifts the character sideways every frame until the road's edge; a release
// straightens it but keeps where it is.
TEST_F(MovementTest, AHeldSwipeDriftsToTheEdgeAndAReleaseStraightensTheCharacter)
{
    Varnello::Character& character = Make({});
    character.Run();
    Engine::SplineFollower& follower = PlayWorld::Follower(character);

    PlayWorld::HoldPointer(0.0f);
    play.RunFrames(1);
    PlayWorld::HoldPointer(0.4f); // swipe 0.4: 0.2 per frame, lean 8
    play.RunFrames(1);
    EXPECT_NEAR(follower.MotionOffset().x, 0.2f, 1e-5f);
    play.RunFrames(2);
    EXPECT_NEAR(follower.MotionOffset().x, 0.6f, 1e-5f);
    EXPECT_NEAR(follower.MotionRotationOffset().y, 8.0f, 1e-4f);
    play.RunFrames(30);
    EXPECT_EQ(follower.MotionOffset().x, 3.0f);

    PlayWorld::ReleasePointer();
    play.RunFrames(1);
    EXPECT_EQ(follower.MotionRotationOffset(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(follower.MotionOffset().x, 3.0f);
    // The character stands where the follower puts it: the offset is along the road's right.
    EXPECT_NEAR(character.CacheTransform().Position().x, 3.0f, 1e-3f);
}

// A device that runs below or above the target frame rate steers as far in the same game time:
// the drift of a frame is scaled by its time against the target frame time (60 per second).
TEST(MovementCasesTest, TheDriftFollowsGameTimeWhateverTheFrameRate)
{
    Engine::Application::SetTargetFrameRate(60);
    for (float frameTime : {1.0f / 30, 1.0f / 40, 1.0f / 60, 1.0f / 120})
    {
        SCOPED_TRACE(fmt::format("frame time {}", frameTime));
        PlayWorld world;
        Varnello::LevelData level = world.MakeLevel();
        CharacterTuning tuning;
        tuning.offsetSpeed = 0.05f; // swipe 0.4: 0.02 a frame of the target rate, 1.2 a second
        Varnello::Character& character = world.MakeCharacter(level, tuning);
        world.RunFrames(1, frameTime);
        character.Run();
        PlayWorld::HoldPointer(0.0f);
        world.RunFrames(1, frameTime); // the press: a swipe of 0
        PlayWorld::HoldPointer(0.4f);
        world.RunSeconds(0.5f, frameTime);
        EXPECT_NEAR(PlayWorld::Follower(character).MotionOffset().x, 0.6f, 1e-4f);
        // The lean follows the swipe itself, so the frame rate never entered it.
        EXPECT_NEAR(PlayWorld::Follower(character).MotionRotationOffset().y, 8.0f, 1e-4f);
        PlayWorld::ReleasePointer();
    }
}
} // namespace
