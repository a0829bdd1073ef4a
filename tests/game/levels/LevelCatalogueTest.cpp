// The level catalogue: indices to configurations, the draw past the last one, Restart, counting.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Random.h"
#include "game/levels/LevelsLoaderFromResources.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
// The name of the level template that a configuration names ("none" without one).
std::string TemplateName(const std::shared_ptr<LevelConfig>& config)
{
    if (!config)
        return "none";
    return config->Prefab() ? config->Prefab()->Owner().Name() : "no template";
}

struct Catalogue : ::testing::Test
{
    GameWorld game;
    LevelsLoaderFromResources catalogue;

    void WriteLevels(int count)
    {
        for (int i = 0; i < count; ++i)
            game.WriteLevel(i);
    }
};
} // namespace

TEST_F(Catalogue, IndicesWithinTheFolderNameTheirOwnConfiguration)
{
    WriteLevels(5);
    for (int index = 0; index < 5; ++index)
    {
        EXPECT_EQ(TemplateName(catalogue.LoadLevelConfig(index, LevelLoadType::Common)),
                  fmt::format("Level_{}", index));
        EXPECT_EQ(catalogue.LastParsedIndex(), index);
    }
    // Naming a level (as the debug screen does) is a Common resolution too.
    Level* prefab = catalogue.LoadLevelPrefab(3, LevelLoadType::Common);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->Owner().Name(), "Level_3");
    EXPECT_EQ(catalogue.LastParsedIndex(), 3);
}

TEST_F(Catalogue, IndicesPastTheEndDrawEveryConfigurationButTheLast)
{
    WriteLevels(5);
    std::set<int> drawn;
    for (int index : {5, 6, 100})
        for (uint64_t seed = 1; seed <= 40; ++seed)
        {
            Engine::Random::InitState(seed);
            std::string name = TemplateName(catalogue.LoadLevelConfig(index, LevelLoadType::Common));
            int resolved = catalogue.LastParsedIndex();
            ASSERT_GE(resolved, 0);
            ASSERT_LE(resolved, 3) << "index " << index << " seed " << seed;
            EXPECT_EQ(name, fmt::format("Level_{}", resolved));
            drawn.insert(resolved);
        }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Catalogue, RestartReplaysTheDrawnConfigurationWhateverIndexIsPassed)
{
    WriteLevels(5);
    uint64_t seed = 1;
    do
    {
        Engine::Random::InitState(seed++);
        catalogue.LoadLevelConfig(100, LevelLoadType::Common);
    } while (catalogue.LastParsedIndex() != 2 && seed < 1000);
    ASSERT_EQ(catalogue.LastParsedIndex(), 2);
    for (int index : {0, 2, 4, 5, 100, -1})
    {
        EXPECT_EQ(TemplateName(catalogue.LoadLevelConfig(index, LevelLoadType::Restart)), "Level_2") << index;
        EXPECT_EQ(catalogue.LastParsedIndex(), 2);
    }
}

TEST_F(Catalogue, RestartBeforeAnyResolutionResolvesAsCommon)
{
    WriteLevels(5);
    EXPECT_EQ(TemplateName(catalogue.LoadLevelConfig(2, LevelLoadType::Restart)), "Level_2");
    EXPECT_EQ(catalogue.LastParsedIndex(), 2);

    LevelsLoaderFromResources fresh;
    Engine::Random::InitState(7);
    std::string name = TemplateName(fresh.LoadLevelConfig(9, LevelLoadType::Restart));
    ASSERT_GE(fresh.LastParsedIndex(), 0);
    EXPECT_LE(fresh.LastParsedIndex(), 3);
    EXPECT_EQ(name, fmt::format("Level_{}", fresh.LastParsedIndex()));
}

TEST_F(Catalogue, WithOneConfigurationEveryIndexPastItGivesIt)
{
    WriteLevels(1);
    for (uint64_t seed = 1; seed <= 10; ++seed)
    {
        Engine::Random::InitState(seed);
        EXPECT_EQ(TemplateName(catalogue.LoadLevelConfig(3, LevelLoadType::Common)), "Level_0");
        EXPECT_EQ(catalogue.LastParsedIndex(), 0);
    }
}

TEST_F(Catalogue, TheFolderIsCountedOnce)
{
    WriteLevels(2);
    EXPECT_EQ(catalogue.GetAvailableLevelsCount(), 2);
    game.WriteLevel(2);
    EXPECT_EQ(catalogue.GetAvailableLevelsCount(), 2);
    // So index 2 still counts as past the end and draws from the first configuration only.
    catalogue.LoadLevelConfig(2, LevelLoadType::Common);
    EXPECT_EQ(catalogue.LastParsedIndex(), 0);
    EXPECT_EQ(LevelsLoaderFromResources().GetAvailableLevelsCount(), 3);

    // An empty count is kept too.
    std::filesystem::remove_all(game.assets / "Levels");
    LevelsLoaderFromResources empty;
    EXPECT_EQ(empty.GetAvailableLevelsCount(), 0);
    WriteLevels(1);
    EXPECT_EQ(empty.GetAvailableLevelsCount(), 0);
}

TEST_F(Catalogue, MissingContentGivesNone)
{
    // No folder at all.
    EXPECT_EQ(catalogue.GetAvailableLevelsCount(), 0);
    EXPECT_EQ(catalogue.LoadLevelConfig(0, LevelLoadType::Common), nullptr);
    EXPECT_EQ(catalogue.LoadLevelPrefab(0, LevelLoadType::Common), nullptr);
    EXPECT_EQ(catalogue.LoadLevelConfig(0, LevelLoadType::Restart), nullptr);

    // A gap in the numbering: three configurations counted, none at index 1.
    LevelsLoaderFromResources gapped;
    game.WriteLevel(0);
    game.WriteLevel(2);
    game.WriteLevel(3);
    EXPECT_EQ(gapped.LoadLevelConfig(1, LevelLoadType::Common), nullptr);
    EXPECT_EQ(gapped.LastParsedIndex(), 1);
    EXPECT_EQ(TemplateName(gapped.LoadLevelConfig(2, LevelLoadType::Common)), "Level_2");
}

// A configuration that cannot be read counts as one of the folder's and fails alone, with its
// own located error, when it is resolved: the others still give their levels, again and again.
TEST_F(Catalogue, ADamagedConfigurationFailsOnlyWhenItIsResolved)
{
    WriteLevels(4);
    game.Write("Levels/Configs/Level_1", R"({"type":"LevelConfig","fields":{"prefab":"Levels/Lev)");
    game.Write("Levels/Configs/Level_2", R"({"type":"LevelConfig","fields":{}})");
    game.Write("Levels/Configs/Notes", R"({"type":"LevelControllerConfig"})"); // another type: not counted
    EXPECT_EQ(catalogue.GetAvailableLevelsCount(), 4);
    for (int round = 0; round < 2; ++round)
    {
        for (int index : {0, 3})
            EXPECT_EQ(TemplateName(catalogue.LoadLevelConfig(index, LevelLoadType::Common)),
                      "Level_" + std::to_string(index));
        for (int damaged : {1, 2})
        {
            std::string message;
            try
            {
                catalogue.LoadLevelConfig(damaged, LevelLoadType::Common);
            }
            catch (const Engine::ContentError& error)
            {
                message = error.what();
            }
            EXPECT_NE(message.find("Levels/Configs/Level_" + std::to_string(damaged) + ".json: "), std::string::npos)
                << message;
        }
    }
}
