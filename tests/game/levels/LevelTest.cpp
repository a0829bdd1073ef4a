// The level object and its record: the character it creates and owns, the walls it finds once,
// and the scene search that repairs a record without its finish or end area.
#include <gtest/gtest.h>

#include "game/walls/WallBase.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;
using GameTests::LevelShape;

namespace
{
bool Near(Engine::Vector3 a, Engine::Vector3 b, float tolerance = 1e-3f)
{
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Engine::Vector3(tolerance)));
}

int CountContaining(const std::vector<std::string>& messages, const std::string& text)
{
    int count = 0;
    for (const std::string& message : messages)
        count += message.find(text) != std::string::npos;
    return count;
}
} // namespace

TEST(Level, InitCreatesItsCharacterOnTheRoadUnderTheLevelAndTheCameraFollowsIt)
{
    GameWorld game;
    game.WriteCameraConfig(1.0f, 1.0f);
    game.WriteLevel(0);
    game.Start();
    game.RunFrames(1);
    Level* level = game.PresentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Owner().Name(), "Level_0(copy)");
    Character* character = game.CurrentCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->Owner().Parent(), &level->Owner());
    // The character's own copy of the record names it as the level's character.
    EXPECT_EQ(character->CurrentLevelData().currentCharacter.Get(), character);
    // Initialisation moved it from where it was made onto the road, 5 units along it.
    EXPECT_TRUE(Near(character->CacheTransform().Position(), Engine::Vector3(0, 0, 5)));

    // The camera jumps to the default framing around it on the next frame.
    game.RunFrames(1);
    EXPECT_TRUE(Near(game.Camera()->CacheTransform().Position(), Engine::Vector3(0, 6, 5 - 10)));
}

TEST(Level, TheCreatorMakesTheCharacterHighAboveTheOriginUnrotatedAndWithoutAParent)
{
    GameWorld game;
    game.WriteLevel(0);
    game.Start();
    game.RunFrames(1);
    LevelData record = game.PresentLevel()->GetLevelData();
    Character* made = record.ObjectCreator()->CreateCharacter(record);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, record.currentCharacter.Get());
    EXPECT_EQ(made->Owner().Name(), "Character(copy)");
    EXPECT_TRUE(Near(made->CacheTransform().Position(), Engine::Vector3(0, 100, 0)));
    EXPECT_TRUE(Near(made->CacheTransform().EulerAngles(), Engine::Vector3(0, 0, 0)));
    EXPECT_EQ(made->Owner().Parent(), nullptr);
}

TEST(Level, KillRemovesTheCharacterAndTheLevel)
{
    GameWorld game;
    game.WriteLevel(0);
    game.Start();
    game.RunFrames(1);
    Engine::Ref<Character> character = game.CurrentCharacter();
    Engine::Ref<Level> level = game.PresentLevel();
    Engine::Subscription lost = character->LoseCallback().Subscribe([] {});
    ASSERT_EQ(character->LoseCallback().ListenerCount(), 2u) << "the levels controller's and the test's";
    level->Kill();
    EXPECT_EQ(character->LoseCallback().ListenerCount(), 0u) << "its handlers were cleared first";
    EXPECT_FALSE(lost.IsActive());
    game.RunFrames(1);
    EXPECT_FALSE(character);
    EXPECT_FALSE(level);
}

TEST(Level, ContainedWallsAreTheActiveOnesAtTheFirstCallAndAreFoundOnce)
{
    struct Case
    {
        const char* what;
        const char* walls;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all inactive",
         R"({"template":"Walls/KillingWall","name":"A","active":false,"position":[0,0,60]},
            {"template":"Walls/KillingWall","name":"B","active":false,"position":[0,0,70]})",
         {}},
        {"one inactive",
         R"({"template":"Walls/KillingWall","name":"A","position":[0,0,60]},
            {"name":"Group","children":[{"template":"Walls/KillingWall","name":"B","active":false,"position":[0,0,70]},
                                        {"template":"Walls/KillingWall","name":"C","position":[0,0,80]}]})",
         {"A", "C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameWorld game;
        LevelShape shape;
        shape.extraChildren = c.walls;
        game.WriteLevel(0, shape);
        game.Start();
        game.RunFrames(1);
        Level* level = game.PresentLevel();
        ASSERT_NE(level, nullptr);
        auto names = [&]
        {
            std::vector<std::string> found;
            for (const Engine::Ref<WallBase>& wall : level->GetContainedWalls())
                found.push_back(wall ? wall->Owner().Name() : "destroyed");
            return found;
        };
        EXPECT_EQ(names(), c.expected);
        // Walls activated later are not added.
        for (const auto& child : level->Owner().Children())
            child->SetActive(true);
        EXPECT_EQ(names(), c.expected);
    }
}

TEST(LevelData, AMissingFinishOrEndAreaIsFoundInTheSceneWithOneWarningPerCopy)
{
    GameWorld game;
    game.WriteLevel(0);
    game.Start();
    game.RunFrames(1);
    LevelData authored = game.PresentLevel()->GetLevelData();
    Finish* sceneFinish = authored.Finish();
    LevelEndArea* sceneEndArea = authored.EndArea();
    ASSERT_NE(sceneFinish, nullptr);
    ASSERT_NE(sceneEndArea, nullptr);
    ASSERT_TRUE(game.warnings.empty());

    const std::string finishWarning = "The field finish is not initialized";
    const std::string endAreaWarning = "The field endArea is not initialized";
    LevelData record;
    LevelData earlyCopy = record;
    EXPECT_EQ(record.Finish(), sceneFinish);
    EXPECT_EQ(record.Finish(), sceneFinish);
    EXPECT_EQ(record.EndArea(), sceneEndArea);
    EXPECT_EQ(record.EndArea(), sceneEndArea);
    EXPECT_EQ(CountContaining(game.warnings, finishWarning), 1);
    EXPECT_EQ(CountContaining(game.warnings, endAreaWarning), 1);
    // A copy taken after the repair carries the found finish; one taken before warns for itself.
    LevelData lateCopy = record;
    EXPECT_EQ(lateCopy.Finish(), sceneFinish);
    EXPECT_EQ(CountContaining(game.warnings, finishWarning), 1);
    EXPECT_EQ(earlyCopy.Finish(), sceneFinish);
    EXPECT_EQ(CountContaining(game.warnings, finishWarning), 2);

    // With nothing to find, the property yields none.
    game.world->Destroy(&game.PresentLevel()->Owner());
    game.world->FlushDestroyed();
    LevelData orphan;
    EXPECT_EQ(orphan.Finish(), nullptr);
    EXPECT_EQ(orphan.EndArea(), nullptr);
}
