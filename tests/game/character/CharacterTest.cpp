// The character's outcomes: the one-shot guards of its contacts, the walk into the end area with
// its final turn, and the clash with its two delays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/Finish.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/WallBase.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::CharacterTuning;
using PlayTest::PlayWorld;

namespace
{

// Counts the raises of an event from the moment it is made.
struct Counter
{
    int count = 0;
    template <class E> explicit Counter(E event)
    {
        subscription = event.Subscribe([this] { ++count; });
    }
    Engine::Subscription subscription;
};

// Only the character raises its events: others reach them through their sinks, which subscribe
// and nothing more, and the events themselves are its private members.
template <class T>
concept CanRaiseThroughTheSink = requires(T& character)
{
    character.LevelEndedCallback().Raise();
};
template <class T>
concept CanReachTheEvent = requires(T& character)
{
    character.levelEndedCallback.Raise();
};
static_assert(!CanRaiseThroughTheSink<Varnello::Character>);
static_assert(!CanReachTheEvent<Varnello::Character>);

double Now()
{
    return Engine::Time::GameTime();
}

TEST(CharacterTest, ClashesBeforeTheRunOrAfterAFirstClashDoNothingAndAStoppedCharacterStaysPut)
{
    PlayWorld play;
    Varnello::LevelData level = play.MakeLevel();
    Varnello::Character& character = play.MakeCharacter(level);
    Counter clashed(character.ClashedWithWallCallback());
    Counter lost(character.LoseCallback());
    Counter started(character.StartShootingCallback());
    Counter ended(character.EndShootingCallback());
    play.RunFrames(1);

    play.RunIntoAKillingWall(character);
    play.RunSeconds(1.0f);
    EXPECT_EQ(clashed.count, 0) << "no clash before the run";
    EXPECT_FALSE(character.IsClashedWithWall());
    EXPECT_EQ(lost.count, 0) << "and no routine either";

    character.Run();
    play.RunFrames(3); // still accelerating
    ASSERT_LT(character.MovementController()->MoveSpeedScale(), 1.0f);
    play.RunIntoAKillingWall(character);
    double clashTime = Now();
    play.RunIntoAKillingWall(character);
    EXPECT_EQ(clashed.count, 1);
    EXPECT_TRUE(character.IsClashedWithWall());
    EXPECT_EQ(ended.count, 1) << "the clash ends the shooting";
    EXPECT_TRUE(character.ShootingController()->IsShootingBlocked());

    Engine::Vector3 stoppedAt = character.CacheTransform().Position();
    double lostAt = -1;
    Engine::Subscription loss = character.LoseCallback().Subscribe([&] { lostAt = Now(); });
    play.RunSeconds(2.0f);
    PlayTest::ExpectNear(character.CacheTransform().Position(), stoppedAt, 1e-5f);
    EXPECT_EQ(character.MovementController()->MoveSpeedScale(), 0.0f) << "no creeping on after the clash";
    EXPECT_EQ(lost.count, 1);
    EXPECT_NEAR(lostAt - clashTime, 0.6, PlayWorld::FrameTime + 1e-4);
    play.RunIntoAKillingWall(character);
    play.RunSeconds(1.0f);
    EXPECT_EQ(lost.count, 1);

    // Shooting is blocked for good; a stop still goes through.
    character.ChangeShootingState(Varnello::ShootingState::Shooting);
    EXPECT_FALSE(character.IsShooting());
    EXPECT_EQ(started.count, 0);
    character.ChangeShootingState(Varnello::ShootingState::No);
    EXPECT_EQ(ended.count, 2);
}

// The two clash delays run side by side. The levels controller removes the level as soon as
// the loss is reported, as the handler here does, so a later drop never happens.
TEST(CharacterTest, TheWeaponDropsOnlyWhenItsDelayEndsBeforeTheLoss)
{
    struct Case
    {
        float dropDelay;
        float loseDelay;
        bool dropped;
    };
    // The last two fall due in the same frame: the earlier delay still comes first.
    for (const Case c :
         {Case{0.2f, 0.5f, true}, Case{0.5f, 0.2f, false}, Case{0.515f, 0.51f, false}, Case{0.51f, 0.515f, true}})
    {
        PlayWorld play;
        Varnello::LevelData level = play.MakeLevel();
        CharacterTuning tuning;
        tuning.delayBeforeDropWeapon = c.dropDelay;
        tuning.delayBetweenClashAndLose = c.loseDelay;
        Varnello::Character& character = play.MakeCharacter(level, tuning);
        Engine::Ref<Varnello::Character> alive = &character;
        character.Run();
        play.RunFrames(5);
        ASSERT_NE(character.ShootingController()->Weapon(), nullptr);

        Engine::Ref<Varnello::WeaponBase> weapon = character.ShootingController()->Weapon();
        double clashTime = Now();
        double droppedAt = -1;
        double lostAt = -1;
        Engine::Subscription lost = character.LoseCallback().Subscribe(
            [&]
            {
                lostAt = Now();
                alive->Kill();
            });
        play.RunIntoAKillingWall(character);
        for (int frame = 0; frame < 90; ++frame)
        {
            play.RunFrames(1);
            if (weapon && weapon->Owner().Parent() == &play.LevelRoot() && droppedAt < 0)
                droppedAt = Now();
        }

        EXPECT_NEAR(lostAt - clashTime, c.loseDelay, PlayWorld::FrameTime + 1e-4) << "lose " << c.loseDelay;
        EXPECT_FALSE(alive) << "the loss removed the character";
        if (c.dropped)
        {
            EXPECT_NEAR(droppedAt - clashTime, c.dropDelay, PlayWorld::FrameTime + 1e-4);
            ASSERT_TRUE(weapon) << "the dropped weapon lies in the level";
            EXPECT_NE(weapon->Owner().GetComponent<Engine::Rigidbody>(), nullptr);
        }
        else
        {
            EXPECT_LT(droppedAt, 0) << "the weapon never dropped";
            EXPECT_FALSE(weapon) << "it went with the character";
        }
    }
}

TEST(CharacterTest, TheFinishWalksIntoTheEndAreaAndTurnsToTheAuthoredFacingAfterArrival)
{
    PlayWorld play;
    const Engine::Vector3 centre{4, 0, 30};
    Varnello::LevelData level = play.MakeLevel(6, 10, 400, centre);
    CharacterTuning tuning;
    tuning.movementToEndAreaDuration = 1.0f;
    Varnello::Character& character = play.MakeCharacter(level, tuning);
    Counter finished(character.FinishReachedCallback());
    Counter ended(character.LevelEndedCallback());
    Counter clashed(character.ClashedWithWallCallback());
    // The finish is a trigger across the road, touched through the physics world.
    Engine::SceneObject* finish = play.World().CreateObject("Finish", &play.LevelRoot().GetTransform());
    finish->GetTransform().SetPosition({0, 0, 20});
    finish->AddComponent<Varnello::Finish>();
    auto* finishCollider = finish->AddComponent<Engine::BoxCollider>();
    finishCollider->SetSize({8, 3, 0.5f});
    finishCollider->SetTrigger(true);
    Engine::Vector3 from{0, 0, 0};
    Engine::Subscription finishHeard =
        character.FinishReachedCallback().Subscribe([&] { from = character.CacheTransform().Position(); });
    character.Run();
    character.ChangeShootingState(Varnello::ShootingState::Shooting);
    for (int frame = 0; frame < 120 && finished.count == 0; ++frame)
        play.RunFrames(1);
    ASSERT_EQ(finished.count, 1) << "the character reached the finish";
    // Whatever part of the character touches first (the pistol in its hand reaches ahead).
    EXPECT_GT(from.z, 18.5f);
    EXPECT_LT(from.z, 20.0f);

    Engine::Vector3 towards = glm::normalize(Engine::Vector3(centre.x - from.x, 0, centre.z - from.z));
    PlayTest::ExpectNear(character.CacheTransform().Forward(), towards, 1e-4f);
    EXPECT_FALSE(character.IsShooting());
    EXPECT_TRUE(character.ShootingController()->IsShootingBlocked());

    play.TouchAFinish(character);
    play.RunIntoAKillingWall(character);
    EXPECT_EQ(finished.count, 1) << "a second finish contact does nothing";
    EXPECT_EQ(clashed.count, 0) << "no clash during the walk";

    // Half way the character still faces the centre, on the straight line towards it.
    double walkStart = Engine::Time::GameTime();
    play.RunSeconds(0.5f);
    PlayTest::ExpectNear(character.CacheTransform().Forward(), towards, 1e-4f);
    EXPECT_EQ(ended.count, 0);
    character.MovementController()->SetOffset(5.0f); // steering is blocked on the walk
    EXPECT_EQ(PlayWorld::Follower(character).MotionOffset().x, 0.0f);

    while (Engine::Time::GameTime() < walkStart + 1.0)
        play.RunFrames(1);
    EXPECT_EQ(ended.count, 1) << "arrival raises the level end";
    PlayTest::ExpectNear(character.CacheTransform().Position(), centre, 1e-3f);
    Engine::Quaternion finalFacing = Engine::Math::Euler(level.characterRotationInLevelEnd);
    EXPECT_LT(std::abs(glm::dot(character.CacheTransform().Rotation(), finalFacing)), 0.9999f)
        << "the final turn has only begun at arrival";

    play.RunSeconds(0.5f);
    play.RunFrames(1);
    EXPECT_NEAR(std::abs(glm::dot(character.CacheTransform().Rotation(), finalFacing)), 1.0f, 1e-5f);
    PlayTest::ExpectNear(character.CacheTransform().Position(), centre, 1e-3f);
    EXPECT_EQ(ended.count, 1);
    EXPECT_FALSE(character.MovementController()->IsMove());
}

// Contacts through the physics world: the character runs along the road into a wall.
TEST(CharacterTest, RunningIntoAWallClashesOnlyWhileTheWallKills)
{
    struct Case
    {
        const char* name;
        const char* wallTemplate;
        bool killing;
        bool burst;
        bool clashes;
    };
    const Case cases[] = {
        {"killing wall", "Walls/KillingWall", true, false, true},
        {"harmless wall", "Walls/KillingWall", false, false, false},
        {"intact destructible wall", "Walls/DestructibleWall", true, false, true},
        {"burst destructible wall", "Walls/DestructibleWall", true, true, false},
    };
    for (const Case& c : cases)
    {
        PlayWorld play;
        Varnello::LevelData level = play.MakeLevel();
        CharacterTuning tuning;
        tuning.accelerationStep = 1;
        Varnello::Character& character = play.MakeCharacter(level, tuning);
        Engine::SceneObject* wall =
            play.World().Instantiate(*PlayTest::Template(c.wallTemplate), &play.LevelRoot().GetTransform());
        wall->GetTransform().SetPosition({0, 0, 25});
        PlayTest::SetField(*wall->GetComponent<Varnello::WallBase>(), "isKilling", c.killing);
        Counter clashed(character.ClashedWithWallCallback());
        play.RunFrames(1);
        if (c.burst)
            wall->GetComponent<Varnello::DestructibleWall>()->Destruct();

        character.Run();
        play.RunSeconds(3.0f); // 30 units at full speed: far past the wall
        EXPECT_EQ(clashed.count, c.clashes ? 1 : 0) << c.name;
        EXPECT_EQ(character.IsClashedWithWall(), c.clashes) << c.name;
        if (c.clashes)
            EXPECT_LT(character.CacheTransform().Position().z, 25.0f) << c.name << ": stopped before the wall";
        else
            EXPECT_GT(character.CacheTransform().Position().z, 30.0f) << c.name << ": ran through";
    }
}
} // namespace
