// Level results: a win advances and stores the progress, every outcome reaches both analytics
// services with the advanced index and the level copy's name.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>

#include "engine/platform/AnalyticsServicesSetup.h"
#include "game/analytics/Analytics.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;
using GameTests::LevelShape;

namespace
{
// Both services, keeping what they are given.
struct RecordingServices final : Engine::TextAnalyticsService, Engine::TypedAnalyticsService
{
    std::vector<std::string> seen;       // "<service> <name> <parameters>"
    std::atomic<bool> collecting{false}; // switched from the continuation's thread

    void SendEvent(const std::string& name, const std::vector<Engine::AnalyticsTextParameter>& parameters) override
    {
        std::string text = "first " + name;
        for (const auto& parameter : parameters)
            text += " " + parameter.name + "=\"" + parameter.value + "\"";
        seen.push_back(text);
    }
    std::future<int> PrepareAsync() override
    {
        std::promise<int> failed;
        failed.set_value(-1); // a failed preparation still leads to collection
        return failed.get_future();
    }
    void EnableCollection(bool enabled) override { collecting = enabled; }
    void SendEvent(const std::string& name, const Engine::AnalyticsParameters& parameters) override
    {
        std::string text = "second " + name;
        for (const auto& [key, value] : parameters)
            text += " " + key +
                    (std::holds_alternative<std::string>(value) ? "=\"" + Engine::AnalyticsText(value) + "\""
                                                                : "=" + Engine::AnalyticsText(value));
        seen.push_back(text);
    }
};

// The test world with the result handling and both analytics services recording.
struct ResultsWorld
{
    // Made before the game and gone after it: the analytics initializer's continuation, which
    // the world waits for as it goes, may still switch the services' collection on.
    RecordingServices services;
    GameWorld game;

    ResultsWorld() { Engine::AnalyticsServicesSetup::Install(&services, &services); }
    ~ResultsWorld() { Engine::AnalyticsServicesSetup::Install(nullptr, nullptr); }
    ResultsWorld(const ResultsWorld&) = delete;
    ResultsWorld& operator=(const ResultsWorld&) = delete;

    // `playFrom` is what --level gives: the index to play from, whatever is stored.
    void StartWithResults(int storedIndex, std::optional<int> playFrom = std::nullopt, const LevelShape& shape = {})
    {
        for (int i = 0; i < 5; ++i)
            game.WriteLevel(i, shape);
        if (storedIndex >= 0)
            game.WriteStoredProgress(storedIndex);
        // The test scene plus the result handling and the analytics components.
        std::string playFromComponent =
            playFrom ? fmt::format(R"(,{{"type":"StartLevelOverride","fields":{{"index":{}}}}})", *playFrom) : "";
        game.Write("Scenes/Results", R"({"type":"Scene","objects":[{"name":"Extras","components":[
            {"type":"LevelResultHandler"},
            {"type":"AnalyticsEventsNames","id":"names"},
            {"type":"Analytics","id":"analytics","fields":{"analyticsEventsNames":{"ref":"names"}}},
            {"type":"AnalyticsInitializer"})" +
                                         playFromComponent + "]}]}");
        game.Start();
        // The registry's analytics reference is authored in the scene; here it is set by hand.
        auto extras = Engine::Resources::LoadSceneRoots("Scenes/Results");
        game.world->InstantiateRoots(extras);
        SetAnalytics();
        game.RunFrames(1);
        game.Machine()->HandleClick(ClickType::Start);
        game.RunFrames(2);
    }

    void SetAnalytics()
    {
        const Engine::TypeInfo& type = Engine::TypeOf<Mediator>();
        const Engine::FieldInfo* field = type.FindField("analytics");
        ASSERT_NE(field, nullptr);
        auto* reference =
            static_cast<Engine::Ref<Analytics>*>(field->address(static_cast<Engine::Component*>(game.Registry())));
        *reference = game.world->FindFirstObjectOfType<Analytics>();
    }
};

struct Results : ::testing::Test, ResultsWorld
{
};
} // namespace

TEST_F(Results, AWinAdvancesAndStoresTheIndexAndReportsIt)
{
    StartWithResults(0);
    ASSERT_TRUE(game.RunUntilLogged("result Win"));
    EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, 1);
    EXPECT_EQ(game.ReadStoredProgress(), "{\"currentLevelIndex\":1}");
    EXPECT_EQ(services.seen, (std::vector<std::string>{"second level-complete index=1 id=\"Level_0(copy)\"",
                                                       "first level-complete index=\"1\" id=\"Level_0(copy)\""}));
    game.systems.reset(); // the systems go before the world they drive
    game.world.reset();   // the initializer waits for its continuation when it goes
    EXPECT_TRUE(services.collecting) << "collection is on although the dependency check failed";
}

TEST_F(Results, ALossKeepsTheIndexWritesNothingAndReportsTheLevelStillNamed)
{
    StartWithResults(3, std::nullopt, {.extraChildren = LevelShape::KillingWallAt(12)});
    std::string before = game.ReadStoredProgress();
    ASSERT_TRUE(game.RunUntilLogged("result Lose"));
    EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, 3);
    EXPECT_EQ(game.ReadStoredProgress(), before);
    EXPECT_EQ(services.seen, (std::vector<std::string>{"second level-failed index=3 id=\"Level_3(copy)\"",
                                                       "first level-failed index=\"3\" id=\"Level_3(copy)\""}));
}

TEST_F(Results, PastTheLastLevelTheIndexKeepsGrowing)
{
    StartWithResults(12);
    Level* level = game.PresentLevel();
    ASSERT_NE(level, nullptr);
    std::string drawn = level->Owner().Name();
    ASSERT_TRUE(game.RunUntilLogged("result Win"));
    EXPECT_EQ(game.ReadStoredProgress(), "{\"currentLevelIndex\":13}");
    ASSERT_EQ(services.seen.size(), 2u);
    EXPECT_EQ(services.seen[0], "second level-complete index=13 id=\"" + drawn + "\"");
}

// The index saturates at the top of its range: a win there stores it again, never a negative one.
TEST_F(Results, AWinAtTheLargestIndexKeepsIt)
{
    const int32_t largest = std::numeric_limits<int32_t>::max();
    StartWithResults(largest);
    ASSERT_TRUE(game.RunUntilLogged("result Win"));
    EXPECT_EQ(game.Levels()->saveLoadData.currentLevelIndex, largest);
    EXPECT_EQ(game.ReadStoredProgress(), fmt::format("{{\"currentLevelIndex\":{}}}", largest));
    ASSERT_EQ(services.seen.size(), 2u);
    EXPECT_EQ(services.seen[0].find(fmt::format("second level-complete index={} ", largest)), 0u) << services.seen[0];
}

// Playing from another index than the stored one (--level): a win goes on from there, and what
// it stores never falls below the stored progress.
TEST(PlayingFrom, AnotherIndexThanTheStoredOneNeverLowersTheStoredProgress)
{
    struct Case
    {
        int stored; // -1: no file
        int playFrom;
        int storedAfterTwoWins;
    };
    for (const Case c : {Case{10, 0, 10}, Case{2, 4, 6}, Case{-1, 3, 5}, Case{3, 2, 4}})
    {
        SCOPED_TRACE(fmt::format("stored {} played from {}", c.stored, c.playFrom));
        ResultsWorld run;
        run.StartWithResults(c.stored, c.playFrom);
        EXPECT_EQ(run.game.Levels()->saveLoadData.currentLevelIndex, c.playFrom);
        for (int win = 1; win <= 2; ++win)
        {
            ASSERT_TRUE(run.game.RunUntilLogged("result Win"));
            EXPECT_EQ(run.game.Levels()->saveLoadData.currentLevelIndex, c.playFrom + win);
            run.game.Machine()->HandleClick(ClickType::MoveNext);
            run.game.RunFrames(2);
            run.game.Machine()->HandleClick(ClickType::Start);
            run.game.RunFrames(2);
        }
        EXPECT_EQ(run.game.ReadStoredProgress(), fmt::format("{{\"currentLevelIndex\":{}}}", c.storedAfterTwoWins));
    }
}
