// The levels controller: the stored progress, the order of result and state events, the removal
// of a lost or replaced level, and missing content met without a level and without a crash.
#include <gtest/gtest.h>

#include <optional>

#include "engine/content/Resources.h"
#include "engine/scene/Random.h"
#include "game/character/CharacterMovementController.h"
#include "tests/game/support/Contacts.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;
using GameTests::LevelShape;

namespace
{
using Events = std::vector<std::string>;

struct LevelsFlow : ::testing::Test
{
    GameWorld game;
    Engine::Subscriptions subscriptions;

    // Starts the game on `levels` fixture levels of `shape` and runs its first frame: the first
    // level is created and waits for its start.
    void StartOn(int levels, const LevelShape& shape = {})
    {
        for (int i = 0; i < levels; ++i)
            game.WriteLevel(i, shape);
        game.Start();
        game.RunFrames(1);
    }

    // Events since `mark` (an index into the event log).
    Events Since(size_t mark) const
    {
        return Events(game.events.begin() + static_cast<std::ptrdiff_t>(mark), game.events.end());
    }

    // Adds to the event log whether the level was still present when each event came.
    void NotePresenceOnEvents()
    {
        subscriptions += game.Machine()->GameStateChangedCallback().Subscribe([this](GameState)
                                                                              { game.events.push_back(Presence()); });
        subscriptions +=
            game.Levels()->LevelEndedCallback().Subscribe([this](LevelResult) { game.events.push_back(Presence()); });
    }
    std::string Presence() const { return game.PresentLevel() ? "  level present" : "  level removed"; }
};
} // namespace

TEST_F(LevelsFlow, AWinReportsTheResultBeforeTheStateAndKeepsTheLevel)
{
    StartOn(2);
    NotePresenceOnEvents();
    Character* character = game.CurrentCharacter();
    ASSERT_NE(character, nullptr);
    game.Machine()->HandleClick(ClickType::Start);
    size_t mark = game.events.size();

    // The character runs to the finish and walks into the end area.
    ASSERT_TRUE(game.RunUntilLogged("result Win"));
    EXPECT_EQ(Since(mark), (Events{"result Win", "  level present", "state Win", "  level present"}));
    game.RunFrames(30);
    EXPECT_EQ(game.PresentLevelName(), "Level_0(copy)");
    EXPECT_EQ(game.CurrentCharacter(), character);

    // The level stays until MoveNext replaces it.
    game.Levels()->saveLoadData.currentLevelIndex = 1;
    game.Machine()->HandleClick(ClickType::MoveNext);
    game.RunFrames(1);
    EXPECT_EQ(game.PresentLevelName(), "Level_1(copy)");
    EXPECT_EQ(game.CountRoots("Level_0(copy)"), 0);
}

TEST_F(LevelsFlow, ALossReportsTheResultThenTheStateThenRemovesTheLevel)
{
    Engine::Random::InitState(3);
    game.WriteStoredProgress(9); // past the five configurations: a drawn one
    StartOn(5, {.extraChildren = LevelShape::KillingWallAt(12)});
    std::string drawn = game.PresentLevelName();
    ASSERT_NE(drawn, "none");
    ASSERT_NE(drawn, "Level_4(copy)");
    NotePresenceOnEvents();
    game.Machine()->HandleClick(ClickType::Start);
    size_t mark = game.events.size();

    // The character runs into the wall; the loss comes after the character's delay.
    ASSERT_TRUE(game.RunUntilLogged("clashed"));
    EXPECT_EQ(Since(mark), (Events{"clashed", "state Clashed", "  level present"}));
    mark = game.events.size();
    ASSERT_TRUE(game.RunUntilLogged("result Lose"));
    EXPECT_EQ(Since(mark), (Events{"result Lose", "  level present", "state Lose", "  level present"}));
    EXPECT_EQ(game.PresentLevel(), nullptr);
    EXPECT_EQ(game.CountRoots(drawn), 0) << "gone at the end of the frame of the loss";

    // Restart finds no level to remove and replays the drawn configuration, however often.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        game.Machine()->HandleClick(ClickType::Restart);
        game.RunFrames(1);
        EXPECT_EQ(game.PresentLevelName(), drawn);
        EXPECT_EQ(game.CountRoots(drawn), 1);
    }
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

TEST_F(LevelsFlow, ARemovedCharacterReachesNoHandlerOfTheController)
{
    StartOn(2);
    game.Machine()->HandleClick(ClickType::Start);
    game.RunFrames(3);
    Character* old = game.CurrentCharacter();
    ASSERT_NE(old, nullptr);
    game.Machine()->HandleClick(ClickType::MoveNext); // removes the level and creates the next
    size_t mark = game.events.size();
    // The old character is still in the world, and running, until the end of the frame: it
    // clashes, and nothing of it reaches the controller.
    GameTests::RunIntoAKillingWall(*game.world, *old);
    EXPECT_TRUE(old->IsClashedWithWall());
    EXPECT_TRUE(Since(mark).empty());
    EXPECT_NE(game.PresentLevel(), nullptr);
    // The new character's clash does.
    game.RunFrames(1);
    game.Machine()->HandleClick(ClickType::Start);
    game.RunFrames(3);
    mark = game.events.size();
    GameTests::RunIntoAKillingWall(*game.world, *game.CurrentCharacter());
    EXPECT_EQ(Since(mark), (Events{"clashed", "state Clashed"}));
}

TEST(LevelsProgress, TheFirstLevelIsTheStoredProgressOrTheStartIndex)
{
    struct Case
    {
        std::optional<int> stored;
        int startedConfigIndex;
        int expectedIndex;
    };
    // A negative stored index is damage, not progress: the start index is used instead.
    for (const Case& c :
         {Case{std::nullopt, 0, 0}, Case{std::nullopt, 2, 2}, Case{4, 0, 4}, Case{1, 3, 1}, Case{-3, 2, 2}})
    {
        SCOPED_TRACE(fmt::format("stored {} start {}", c.stored ? *c.stored : -99, c.startedConfigIndex));
        GameWorld game;
        for (int i = 0; i < 5; ++i)
            game.WriteLevel(i);
        game.WriteStartedConfigIndex(c.startedConfigIndex);
        if (c.stored)
            game.WriteStoredProgress(*c.stored);
        game.Start();
        game.RunFrames(1);
        EXPECT_EQ(game.PresentLevelName(), fmt::format("Level_{}(copy)", c.expectedIndex));
        EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, c.expectedIndex);
        EXPECT_TRUE(game.errors.empty()) << game.errors.front();
        EXPECT_EQ(game.warnings.size(), c.stored && *c.stored < 0 ? 1u : 0u);
        // Loading writes nothing back.
        EXPECT_EQ(game.HasStoredProgress(), c.stored.has_value());
        if (c.stored)
        {
            EXPECT_EQ(game.ReadStoredProgress(), fmt::format(R"({{"currentLevelIndex":{}}})", *c.stored));
        }
    }
}

TEST_F(LevelsFlow, ASelectedLevelIsCreatedAndStartedWithoutAStateChange)
{
    StartOn(3);
    size_t mark = game.events.size();
    game.Levels()->InitLevel(2, LevelLoadType::Common);
    game.Levels()->StartLevel();
    game.RunFrames(2);
    EXPECT_EQ(game.PresentLevelName(), "Level_2(copy)");
    EXPECT_TRUE(game.CurrentCharacter()->MovementController()->IsMove());
    EXPECT_TRUE(Since(mark).empty());
}

// The debug screen's path when the chosen configuration cannot be made: the failed InitLevel
// has removed the previous level, whose character is still in the world until the end of the
// frame; StartLevel must treat it as absent.
TEST(LevelsStart, AfterAFailedInitLevelTheRemovedCharacterStaysIdle)
{
    GameWorld game;
    game.WriteLevel(0);
    game.WriteLevel(1);
    game.Start();
    game.RunFrames(1); // the catalogue has counted two configurations
    // Both are damaged after counting, so that no other can be played in their place.
    game.Write("Levels/Configs/Level_0", R"({"type":"LevelConfig","fields":{"prefab":"Levels/Nothing"}})");
    game.Write("Levels/Configs/Level_1", R"({"type":"LevelConfig","fields":{"prefab":"Levels/Nothing"}})");
    Engine::Resources::Forget({"Levels/Configs/Level_0"});
    Character* removed = game.CurrentCharacter();
    ASSERT_NE(removed, nullptr);
    Engine::Ref<Character> watched = removed;

    game.Levels()->InitLevel(1, LevelLoadType::Common);
    EXPECT_FALSE(game.Levels()->StartLevel());
    ASSERT_TRUE(watched);
    EXPECT_FALSE(removed->MovementController()->IsMove());
    EXPECT_TRUE(game.HasErrorContaining("Levels/Nothing"));
    EXPECT_EQ(game.warnings, std::vector<std::string>{"There is no level to start."});
    game.RunFrames(1);
    EXPECT_FALSE(watched);
    EXPECT_EQ(game.PresentLevel(), nullptr);
}

// Content of which no level can be made: an error names what is missing, no level is created,
// and the game keeps running its frames and clicks, waiting for its start.
TEST(LevelsMissingContent, IsLoggedAndCreatesNoLevel)
{
    struct Case
    {
        const char* what;
        std::function<void(GameWorld&)> write;
        std::vector<std::string> named;
    };
    LevelShape noCreator;
    noCreator.objectCreator = false;
    LevelShape noCharacter;
    noCharacter.characterTemplate = false;
    const std::vector<Case> cases = {
        {"no configuration in the folder", [](GameWorld&) {}, {"Levels/Configs"}},
        {"a configuration without a template",
         [](GameWorld& game) { game.Write("Levels/Configs/Level_0", R"({"type":"LevelConfig","fields":{}})"); },
         {"Levels/Configs/Level_0.json: /fields/prefab"}},
        {"a configuration naming a template that is not there",
         [](GameWorld& game)
         { game.Write("Levels/Configs/Level_0", R"({"type":"LevelConfig","fields":{"prefab":"Levels/Nothing"}})"); },
         {"Levels/Configs/Level_0", "Levels/Nothing"}},
        {"a record without its object creator",
         [&](GameWorld& game) { game.WriteLevel(0, noCreator); },
         {"Levels/Level_0.json: /root/components/0/fields/levelData/objectCreator"}},
        {"a record without its character template",
         [&](GameWorld& game) { game.WriteLevel(0, noCharacter); },
         {"Levels/Level_0.json: /root/components/0/fields/levelData/characterPrefab"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameWorld game;
        c.write(game);
        game.Start();
        game.RunFrames(1);
        ASSERT_FALSE(game.errors.empty());
        for (const std::string& text : c.named)
            EXPECT_TRUE(game.HasErrorContaining(text)) << game.errors.front();
        EXPECT_EQ(game.PresentLevel(), nullptr);
        EXPECT_EQ(game.CountRoots("Level_0(copy)"), 0);
        EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::WaitingStart);

        // The game stays responsive: a Start click starts nothing and leaves the game waiting (in
        // InProgress it would have no win, loss or button to leave by), a Restart tries again.
        game.Machine()->HandleClick(ClickType::Start);
        game.RunFrames(10);
        EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::WaitingStart);
        size_t errorsBefore = game.errors.size();
        game.Machine()->HandleClick(ClickType::Restart);
        game.RunFrames(10);
        EXPECT_GT(game.errors.size(), errorsBefore);
        EXPECT_EQ(game.PresentLevel(), nullptr);
        EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::WaitingStart);
    }
}

// A configuration that cannot be made is logged with its file, and the next one that can be made
// is played in its place (past the last, from the first); it becomes the one a Restart replays.
// The player's progress moves on to it, never back.
TEST(LevelsMissingContent, TheNextConfigurationThatCanBeMadeIsPlayedInItsPlace)
{
    struct Case
    {
        const char* what;
        std::vector<int> written;               // the configurations written
        std::function<void(GameWorld&)> damage; // what is wrong with them
        int stored;                             // the progress index stored
        std::string played;                     // the level played
        int playedIndex;                        // the configuration it is made from
        int progress;                           // the progress index after the start
        std::vector<std::string> named;         // what the errors name
    };
    auto cut = [](int index) {
        return [index](GameWorld& game)
        { game.Write(fmt::format("Levels/Configs/Level_{}", index), "{\"type\":\"Lev"); };
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"a configuration cut in the middle",
         {0, 1, 2, 3, 4},
         cut(3),
         3,
         "Level_4(copy)",
         4,
         4,
         {"Levels/Configs/Level_3.json: line 1", "Levels/Configs/Level_4 is played in its place"}},
        {"two in a row",
         {0, 1, 2, 3, 4},
         [&](GameWorld& game)
         {
             cut(1)(game);
             cut(2)(game);
         },
         1,
         "Level_3(copy)",
         3,
         3,
         {"Levels/Configs/Level_1.json", "Levels/Configs/Level_2.json"}},
        {"the last one: the first is played and the progress stays",
         {0, 1, 2},
         cut(2),
         2,
         "Level_0(copy)",
         0,
         2,
         {"Levels/Configs/Level_2.json"}},
        {"a path without a configuration",
         {1, 2},
         [](GameWorld&) {},
         0,
         "Level_1(copy)",
         1,
         1,
         {"No level configuration at Levels/Configs/Level_0"}},
        {"a template path too long for the file system",
         {0, 1, 2},
         [&](GameWorld& game)
         {
             game.Write("Levels/Configs/Level_1",
                        fmt::format(R"({{"type":"LevelConfig","fields":{{"prefab":"Levels/{}"}}}})", longName));
         },
         1,
         "Level_2(copy)",
         2,
         2,
         {"Levels/Configs/Level_1.json: /fields/prefab: the path", "is too long"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameWorld game;
        for (int index : c.written)
            game.WriteLevel(index);
        c.damage(game);
        game.WriteStoredProgress(c.stored);
        game.Start();
        // Observers are told of each level made with the configuration it was made from.
        Events made;
        Engine::Subscription madeHandle = game.Registry()->PlayEvents().LevelCreatedCallback().Subscribe(
            [&](Level& level, int32_t index) { made.push_back(fmt::format("{} {}", level.Owner().Name(), index)); });
        game.RunFrames(1);
        EXPECT_EQ(game.PresentLevelName(), c.played);
        EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, c.progress);
        EXPECT_EQ(made, Events{fmt::format("{} {}", c.played, c.playedIndex)});
        for (const std::string& text : c.named)
            EXPECT_TRUE(game.HasErrorContaining(text)) << (game.errors.empty() ? "no error" : game.errors.front());
        // Nothing is written back until a win.
        EXPECT_EQ(game.ReadStoredProgress(), fmt::format(R"({{"currentLevelIndex":{}}})", c.stored));

        // The level starts and plays; a Restart replays the one played.
        game.Machine()->HandleClick(ClickType::Start);
        game.RunFrames(2);
        EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::InProgress);
        EXPECT_TRUE(game.CurrentCharacter()->MovementController()->IsMove());
        game.Machine()->HandleClick(ClickType::Restart);
        game.RunFrames(2);
        EXPECT_EQ(game.PresentLevelName(), c.played);
    }
}

// The debug screen's selection of a damaged configuration plays the next one and leaves the
// progress as it was; every other configuration still makes its own level.
TEST(LevelsMissingContent, ADamagedConfigurationLeavesTheOthersPlayable)
{
    GameWorld game;
    for (int i = 0; i < 3; ++i)
        game.WriteLevel(i);
    game.Write("Levels/Configs/Level_1", "{\"type\":\"LevelConfig\",\"fie");
    game.Start();
    game.RunFrames(1);
    EXPECT_EQ(game.PresentLevelName(), "Level_0(copy)");
    for (int index : {1, 2, 1, 0})
    {
        SCOPED_TRACE(index);
        size_t errorsBefore = game.errors.size();
        game.Levels()->InitLevel(index, LevelLoadType::Common);
        game.RunFrames(1);
        if (index == 1)
        {
            ASSERT_EQ(game.errors.size(), errorsBefore + 1);
            EXPECT_NE(game.errors.back().find("Levels/Configs/Level_1.json: line 1"), std::string::npos)
                << game.errors.back();
            EXPECT_EQ(game.PresentLevelName(), "Level_2(copy)");
        }
        else
        {
            EXPECT_EQ(game.errors.size(), errorsBefore);
            EXPECT_EQ(game.PresentLevelName(), "Level_" + std::to_string(index) + "(copy)");
        }
        EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, 0);
    }
}

// The real character on a short road: it runs through the finish trigger, walks into the end
// area and wins; or it runs into a killing wall and loses after its clash delay.
TEST(LevelsRealRun, RunningThroughTheFinishWins)
{
    GameWorld game;
    game.WriteLevel(0);
    game.Start();
    game.RunFrames(1);
    game.Machine()->HandleClick(ClickType::Start);
    for (int frame = 0; frame < 60 * 8 && game.Machine()->CurrentGameState() != GameState::Win; ++frame)
        game.RunFrames(1);
    const Events expected = {"state Initialization", "state WaitingStart", "state InProgress", "result Win",
                             "state Win"};
    EXPECT_EQ(game.events, expected);
    Character* character = game.CurrentCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->IsFinishReached());
    // It stands at the end area (4 units past the finish), beyond the finish line.
    Engine::Vector3 position = character->CacheTransform().Position();
    EXPECT_NEAR(position.z, 24.0f, 0.05f);
    EXPECT_NEAR(position.x, 0.0f, 0.05f);
}

TEST(LevelsRealRun, RunningIntoAKillingWallLoses)
{
    GameWorld game;
    LevelShape walled;
    walled.finishZ = 60.0f;
    walled.extraChildren = R"({"template":"Walls/KillingWall","name":"Wall","position":[0,0,20]})";
    game.WriteLevel(0, walled);
    game.Start();
    game.RunFrames(1);
    game.Machine()->HandleClick(ClickType::Start);
    for (int frame = 0; frame < 60 * 8 && game.Machine()->CurrentGameState() != GameState::Lose; ++frame)
        game.RunFrames(1);
    const Events expected = {"state Initialization", "state WaitingStart", "state InProgress", "clashed",
                             "state Clashed",        "result Lose",        "state Lose"};
    EXPECT_EQ(game.events, expected);
    EXPECT_EQ(game.PresentLevel(), nullptr);
    game.RunFrames(1);
    EXPECT_EQ(game.CountRoots("Level_0(copy)"), 0);
}
