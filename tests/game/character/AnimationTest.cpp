// The character's animation parameters as its animation machine writes them from the
// character's events.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::CharacterTuning;
using PlayTest::PlayWorld;

namespace
{
Engine::Animator& AnimatorOf(Varnello::Character& character)
{
    return *character.Owner().GetComponent<Engine::Animator>();
}

TEST(CharacterAnimationTest, EnteringTheMachinesStateTakesTheCurrentShootingState)
{
    for (bool shooting : {true, false})
    {
        PlayWorld play;
        Varnello::LevelData level = play.MakeLevel();
        Varnello::Character& character = play.MakeCharacter(level);
        // Before the animator's first update, so that only its state entry can tell it.
        if (shooting)
            character.ChangeShootingState(Varnello::ShootingState::Shooting);
        play.RunFrames(1);
        EXPECT_EQ(AnimatorOf(character).GetBool("IsShooting"), shooting);

        character.ChangeShootingState(shooting ? Varnello::ShootingState::No : Varnello::ShootingState::Shooting);
        EXPECT_EQ(AnimatorOf(character).GetBool("IsShooting"), !shooting);
    }
}

TEST(CharacterAnimationTest, RunProgressFollowsTheSpeedAndWinComesOnArrivalNotAtTheFinish)
{
    PlayWorld play;
    Varnello::LevelData level = play.MakeLevel(6, 10, 400, {0, 0, 30});
    CharacterTuning tuning;
    tuning.accelerationStep = 0.1f;
    Varnello::Character& character = play.MakeCharacter(level, tuning);
    play.RunFrames(1);
    Engine::Animator& animator = AnimatorOf(character);
    EXPECT_EQ(animator.GetFloat("MovementAnimationProgress"), 0.0f);

    character.Run();
    play.RunFrames(3);
    float accelerating = animator.GetFloat("MovementAnimationProgress");
    EXPECT_GT(accelerating, 0.0f);
    EXPECT_LT(accelerating, 1.0f);

    play.TouchAFinish(character);
    EXPECT_EQ(animator.GetFloat("MovementAnimationProgress"), 1.0f) << "the walk plays the full run";
    play.RunSeconds(0.5f);
    EXPECT_EQ(animator.GetFloat("MovementAnimationProgress"), 1.0f);
    EXPECT_FALSE(animator.GetBool("IsWin")) << "touching the finish is not the win";

    play.RunSeconds(0.6f);
    EXPECT_TRUE(animator.GetBool("IsWin"));
    EXPECT_EQ(animator.GetFloat("MovementAnimationProgress"), 0.0f) << "standing after arrival";
    EXPECT_FALSE(animator.GetBool("IsClash"));
}

TEST(CharacterAnimationTest, AClashRaisesTheClashParameterAndStopsTheRun)
{
    PlayWorld play;
    Varnello::LevelData level = play.MakeLevel();
    Varnello::Character& character = play.MakeCharacter(level);
    play.RunFrames(1);
    character.Run();
    character.ChangeShootingState(Varnello::ShootingState::Shooting);
    play.RunFrames(30);
    Engine::Animator& animator = AnimatorOf(character);
    ASSERT_TRUE(animator.GetBool("IsShooting"));

    play.RunIntoAKillingWall(character);
    EXPECT_TRUE(animator.GetBool("IsClash"));
    EXPECT_FALSE(animator.GetBool("IsShooting"));
    EXPECT_EQ(animator.GetFloat("MovementAnimationProgress"), 0.0f);
    EXPECT_FALSE(animator.GetBool("IsWin"));
}
} // namespace
