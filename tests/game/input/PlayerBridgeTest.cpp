// The bridge from presses to shooting, in the game scene of the real content: a press makes the
// current level's character shoot, a release stops it, and after a clash a press does nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/DeviceStorageSetup.h"
#include "engine/platform/PlatformState.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
namespace fs = std::filesystem;

class PlayerBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataFolder = fs::temp_directory_path() / fs::path("breakwall-player-bridge-" + std::to_string(::getpid()));
        fs::create_directories(dataFolder);
        // Stored progress at the first level after the tutorial, which blocks shooting until its
        // first zone.
        std::ofstream(dataFolder / "lrd.slsy") << R"({"currentLevelIndex":1})";
        Engine::DeviceStorageSetup::SetPersistentDataPath(dataFolder.string());
        Breakwall::RegisterAllTypes();
        Engine::Resources::SetRoot("assets");
        Engine::PlatformState::SetScreenSize(PlayWorld::ScreenWidth, 1920);
        PlayWorld::ReleasePointer();
        world = std::make_unique<Engine::World>();
        systems = std::make_unique<Engine::WorldSystems>(*world);
        systems->ApplyContentSettings();
        world->InstantiateRoots(Engine::Resources::LoadSceneRoots("Scenes/Game"));
    }
    void TearDown() override
    {
        systems.reset();
        world.reset();
        PlayWorld::ReleasePointer();
        std::error_code ignored;
        fs::remove_all(dataFolder, ignored);
    }

    Varnello::GameState State() const { return Varnello::Mediator::Instance()->StateMachine()->CurrentGameState(); }
    Varnello::Character* CurrentCharacter() const
    {
        Varnello::Level* level = Varnello::Mediator::Instance()->LevelsController()->CurrentLevel();
        return level ? level->GetLevelData().currentCharacter.Get() : nullptr;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world->RunFrame(PlayWorld::FrameTime);
    }

    fs::path dataFolder;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::WorldSystems> systems; // made with the world, gone before it
};

TEST_F(PlayerBridgeTest, APressWhileWaitingForTheStartShootsAndAReleaseStops)
{
    for (int frame = 0; frame < 120 && State() != Varnello::GameState::WaitingStart; ++frame)
        Frames(1);
    ASSERT_EQ(State(), Varnello::GameState::WaitingStart);
    Varnello::Character* character = CurrentCharacter();
    ASSERT_NE(character, nullptr);
    ASSERT_FALSE(character->IsShooting());

    PlayWorld::HoldPointer(0.0f);
    Frames(1);
    EXPECT_TRUE(character->IsShooting()) << "the press reached the character before the run";
    Frames(20);
    EXPECT_EQ(State(), Varnello::GameState::InProgress);
    EXPECT_TRUE(character->IsShooting());

    PlayWorld::ReleasePointer();
    Frames(1);
    EXPECT_FALSE(character->IsShooting());

    // After a clash shooting is blocked: a press does nothing visible.
    GameTests::RunIntoAKillingWall(*world, *character);
    ASSERT_TRUE(character->IsClashedWithWall());
    PlayWorld::HoldPointer(0.2f);
    Frames(1);
    EXPECT_FALSE(character->IsShooting());
}
} // namespace
