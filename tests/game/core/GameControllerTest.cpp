// The game controller's cycle through the real state machine and levels controller: the first
// level, Start, MoveNext and Restart, and two creations in one frame.
#include <gtest/gtest.h>

#include "game/character/CharacterMovementController.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
using Events = std::vector<std::string>;

struct Cycle : ::testing::Test
{
    GameWorld game;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            game.WriteLevel(i);
    }

    // Notes the frame and the present level with every state, as "<state> @<frame> <level>".
    void NoteStates()
    {
        subscriptions += game.Machine()->GameStateChangedCallback().Subscribe(
            [this](GameState state)
            {
                noted.push_back(fmt::format("{} @{} {}", ToString(state), game.world->GetClock().frameCount,
                                            game.PresentLevelName()));
            });
    }
    // Stands in for the result handling: a win advances the progress index.
    void AdvanceOnWin()
    {
        subscriptions += game.Levels()->LevelEndedCallback().Subscribe(
            [this](LevelResult result)
            {
                if (result == LevelResult::Win)
                    ++game.Levels()->saveLoadData.currentLevelIndex;
            });
    }

    Events noted;
    Engine::Subscriptions subscriptions;
};
} // namespace

TEST_F(Cycle, TheStoredLevelIsCreatedInTheFirstFrameAndWaitsForItsStartAtTheEndOfIt)
{
    game.WriteStoredProgress(1);
    game.Start();
    NoteStates();
    game.RunFrames(1);
    // Initialization before the level exists, WaitingStart at the end of the same frame.
    EXPECT_EQ(noted, (Events{"Initialization @1 none", "WaitingStart @1 Level_1(copy)"}));
    game.RunFrames(5);
    EXPECT_EQ(noted.size(), 2u);
    EXPECT_FALSE(game.CurrentCharacter()->MovementController()->IsMove());
}

TEST_F(Cycle, WinMoveNextLoseRestart)
{
    game.WriteLevel(1, {.extraChildren = GameTests::LevelShape::KillingWallAt(12)});
    game.Start();
    game.RunFrames(1);
    AdvanceOnWin();
    NoteStates();
    const int64_t base = game.Frame();
    auto at = [&](const char* state, int64_t frame, const char* level)
    { return fmt::format("{} @{} {}", state, base + frame, level); };

    game.RunFrameWith([&] { game.Machine()->HandleClick(ClickType::Start); });
    EXPECT_TRUE(game.CurrentCharacter()->MovementController()->IsMove());
    // The character runs to the finish and walks into the end area.
    ASSERT_TRUE(game.RunUntilLogged("state Win"));
    const int64_t won = game.Frame() - base;

    // MoveNext creates the next level inside the click; WaitingStart comes at the frame's end.
    game.RunFrameWith(
        [&]
        {
            game.Machine()->HandleClick(ClickType::MoveNext);
            EXPECT_EQ(game.PresentLevelName(), "Level_1(copy)");
            EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::Initialization);
        });
    game.RunFrameWith([&] { game.Machine()->HandleClick(ClickType::Start); });
    // The character runs into the level's killing wall; the loss comes after its delay.
    ASSERT_TRUE(game.RunUntilLogged("state Clashed"));
    const int64_t clashed = game.Frame() - base;
    ASSERT_TRUE(game.RunUntilLogged("state Lose"));
    const int64_t lost = game.Frame() - base;
    EXPECT_GT(lost, clashed);
    // Restart replays the configuration resolved last, not the next index.
    game.RunFrameWith([&] { game.Machine()->HandleClick(ClickType::Restart); });

    const Events expected = {
        at("InProgress", 1, "Level_0(copy)"),           at("Win", won, "Level_0(copy)"),
        at("Initialization", won + 1, "Level_0(copy)"), // set before the won level is replaced
        at("WaitingStart", won + 1, "Level_1(copy)"),   at("InProgress", won + 2, "Level_1(copy)"),
        at("Clashed", clashed, "Level_1(copy)"),        at("Lose", lost, "Level_1(copy)"),
        at("Initialization", lost + 1, "none"), // the lost level is gone already
        at("WaitingStart", lost + 1, "Level_1(copy)"),
    };
    EXPECT_EQ(noted, expected);
    EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, 1);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

TEST_F(Cycle, TwoCreationsInOneFrameMakeTwoLevelsAndWaitTwiceAtItsEnd)
{
    game.Start();
    game.RunFrames(1);
    NoteStates();
    Engine::Ref<Level> firstLevel = game.PresentLevel();
    Engine::Ref<Level> secondLevel;
    game.RunFrameWith(
        [&]
        {
            game.Levels()->saveLoadData.currentLevelIndex = 1;
            game.Machine()->HandleClick(ClickType::MoveNext);
            secondLevel = game.PresentLevel();
            game.Levels()->saveLoadData.currentLevelIndex = 2;
            game.Machine()->HandleClick(ClickType::MoveNext);
            // The second creation removed the first.
            EXPECT_TRUE(secondLevel->Owner().IsDestroyRequested());
            EXPECT_EQ(game.PresentLevelName(), "Level_2(copy)");
        });
    const int64_t frame = game.Frame();
    const Events expected = {
        fmt::format("Initialization @{} Level_0(copy)", frame),
        fmt::format("Initialization @{} Level_1(copy)", frame),
        fmt::format("WaitingStart @{} Level_2(copy)", frame),
        fmt::format("WaitingStart @{} Level_2(copy)", frame),
    };
    EXPECT_EQ(noted, expected);
    EXPECT_FALSE(firstLevel);
    EXPECT_FALSE(secondLevel);
    EXPECT_EQ(game.CountRoots("Level_2(copy)"), 1);
    EXPECT_EQ(game.world->Roots().size(), 4u); // Game, Main Camera, Test Driver and the level
}

TEST_F(Cycle, ASecondStartRunsTheCharacterAgainAndBroadcastsInProgressAgain)
{
    game.Start();
    game.RunFrames(1);
    NoteStates();
    game.RunFrameWith([&] { game.Machine()->HandleClick(ClickType::Start); });
    game.RunFrames(2);
    Character* character = game.CurrentCharacter();
    character->MovementController()->StopMovement();
    ASSERT_FALSE(character->MovementController()->IsMove());

    game.RunFrameWith([&] { game.Machine()->HandleClick(ClickType::Start); });
    EXPECT_TRUE(character->MovementController()->IsMove());
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_EQ(noted[0].substr(0, 10), "InProgress");
    EXPECT_EQ(noted[1].substr(0, 10), "InProgress");
    EXPECT_EQ(game.CurrentCharacter(), character);
}
