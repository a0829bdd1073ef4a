// The --watch option's watcher: an edit of the level being played makes the level again from
// the edited files; a broken edit is reported and the fix brings the level back.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/LevelFileWatcher.h"
#include "game/walls/WallBase.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
std::string LevelWith(float wallDistance)
{
    return R"({"type": "Template", "root": {"template": "Levels/Parts/Level", "name": "Level_0", "overrides": {
        "spline": {"points": [[0, 0, 0], [0, 0, 200]]},
        "walls": {"walls": [{"kind": "Killing", "distance": )" +
           std::to_string(wallDistance) + R"(, "offset": 1.5}]}}}})";
}

// Writes the level file and moves its time on, as an editor's save does.
void Save(const GameWorld& game, const std::string& text)
{
    static int saves = 0;
    game.Write("Levels/Level_0", text);
    std::filesystem::path file = game.assets / "Levels" / "Level_0.json";
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(++saves));
}

float WallZ(const GameWorld& game)
{
    Level* level = game.PresentLevel();
    return level && !level->GetContainedWalls().empty()
               ? level->GetContainedWalls().front()->GetTransform().Position().z
               : -1.0f;
}
} // namespace

TEST(LevelReload, AnEditOfTheLevelsFilesMakesTheLevelAgainFromThem)
{
    GameWorld game;
    game.CopyLevelParts();
    game.Write("Levels/Configs/Level_0", R"({"type": "LevelConfig", "fields": {"prefab": "Levels/Level_0"}})");
    Save(game, LevelWith(50));
    game.Start();
    auto* watcher = game.world->CreateObject("Watcher")->AddComponent<Breakwall::LevelFileWatcher>();
    game.RunFrames(30);
    EXPECT_NEAR(WallZ(game), 50, 1e-3);
    std::vector<std::string> watched = watcher->WatchedFiles();
    for (const char* file : {"Levels/Configs/Level_0.json", "Levels/Level_0.json", "Levels/Parts/Level.json",
                             "Walls/KillingWall.json", "Characters/Character.json"})
        EXPECT_NE(std::find(watched.begin(), watched.end(), (game.assets / file).string()), watched.end()) << file;

    // The wall moved in the file: the level is made again with it there.
    Engine::Ref<Level> before = game.PresentLevel();
    Save(game, LevelWith(80));
    game.RunFrames(30);
    EXPECT_FALSE(before) << "the old level is gone";
    EXPECT_NEAR(WallZ(game), 80, 1e-3);
    EXPECT_TRUE(game.errors.empty());

    // A broken edit is reported, naming the file and the place; fixing it brings the level back.
    Save(game, LevelWith(500));
    game.RunFrames(30);
    EXPECT_EQ(game.PresentLevel(), nullptr);
    EXPECT_TRUE(game.HasErrorContaining("Level_0.json: /root/overrides/walls/walls/0/distance"));
    Save(game, LevelWith(120));
    game.RunFrames(30);
    EXPECT_NEAR(WallZ(game), 120, 1e-3);
}
