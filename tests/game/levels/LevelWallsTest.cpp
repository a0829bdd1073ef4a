// Levels written as short files: walls, finish, end area and trees placed along the road's own
// spline when the level is created, and the located errors of walls that do not fit the road.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/spline/SplineRow.h"
#include "game/levels/LevelWalls.h"
#include "game/walls/DestructibleWall.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
// A level of the new kind on the real level parts: an S-bend road and `walls`.
std::string LevelFile(const std::string& walls)
{
    return R"({"type": "Template", "root": {"template": "Levels/Parts/Level", "name": "Level_0", "overrides": {
        "spline": {"points": [[0, 0, 0], [0, 0, 30], [8, 0, 60], [-6, 0, 95], [0, 0, 130], [0, 0, 200]]},
        "walls": {"walls": [)" +
           walls + "]}}}}";
}

void WriteLevel(const GameWorld& game, const std::string& walls)
{
    game.CopyLevelParts();
    game.Write("Levels/Configs/Level_0", R"({"type": "LevelConfig", "fields": {"prefab": "Levels/Level_0"}})");
    game.Write("Levels/Level_0", LevelFile(walls));
}

// How far `point` is from the road's centre line, and how far along the line its nearest point is,
// by a dense walk along the engine's curve.
struct Nearest
{
    double along = 0, away = 1e30;
};
Nearest NearestOnRoad(const Engine::SplinePath& path, Engine::Vector3 point)
{
    Nearest nearest;
    const int steps = 400000;
    double travelled = 0;
    Engine::Vector3 previous = path.Evaluate(0).position;
    for (int i = 0; i <= steps; ++i)
    {
        Engine::Vector3 at = path.Evaluate(static_cast<double>(i) / steps).position;
        travelled += glm::length(at - previous);
        previous = at;
        if (double away = glm::length(at - point); away < nearest.away)
            nearest = {travelled, away};
    }
    return nearest;
}
} // namespace

TEST(LevelWalls, WallsStandOnTheRoadsCentreLineWhereTheFileSaysAndAreTheLevelsWalls)
{
    GameWorld game;
    WriteLevel(game, R"({"kind": "Destructible", "distance": 47.5, "health": 7},
                        {"kind": "Killing", "distance": 81, "offset": -1.5, "width": 2.4},
                        {"kind": "Destructible", "distance": 175})");
    game.Start();
    game.RunFrames(1);
    ASSERT_TRUE(game.errors.empty()) << game.errors.front();
    Level* level = game.PresentLevel();
    ASSERT_NE(level, nullptr);
    const Engine::SplinePath& path = *level->GetLevelData().MainRoad()->Data().RoadSpline();

    const std::vector<Engine::Ref<WallBase>>& walls = level->GetContainedWalls();
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_EQ(walls[0]->Owner().Name(), "DestructibleWall_0");
    EXPECT_EQ(walls[1]->Owner().Name(), "KillingWall_1");
    struct Expected
    {
        float distance, offset, height;
    };
    const Expected expected[] = {{47.5f, 0, 1.5f}, {81, -1.5f, 1.2f}, {175, 0, 1.5f}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Engine::Transform& placed = walls[i]->GetTransform();
        Engine::SplineSample sample = path.Evaluate(path.PercentAt(expected[i].distance));
        // Back from where the wall stands to the centre line: its own height and its offset.
        Engine::Vector3 onLine = placed.Position() - sample.up * expected[i].height - sample.right * expected[i].offset;
        Nearest nearest = NearestOnRoad(path, onLine);
        EXPECT_LT(nearest.away, 1e-3) << "within a millimetre of the engine's centre line";
        EXPECT_NEAR(nearest.along, expected[i].distance, 0.01);
        // Turned across the road: facing along it there.
        EXPECT_GT(glm::dot(placed.Forward(), sample.forward), 0.99999f);
    }
    // The health and the width each entry asks for, or the template's own.
    game.RunFrames(1);
    EXPECT_EQ(walls[0].Get()->GetComponent<DestructibleWall>()->CurrentHealth(), 7);
    EXPECT_EQ(walls[2].Get()->GetComponent<DestructibleWall>()->CurrentHealth(), 15);
    float width = walls[1]->GetComponent<Engine::BoxCollider>()->Size().x * walls[1]->GetTransform().LossyScale().x;
    EXPECT_NEAR(width, 2.4f, 1e-4f);

    // The finish and the end area stand at their distances back from the road's end, and the
    // trees line both sides.
    float length = path.Length();
    LevelData record = level->GetLevelData();
    EXPECT_NEAR(NearestOnRoad(path, record.Finish()->CacheTransform().Position()).along, length - 70, 0.01);
    EXPECT_NEAR(NearestOnRoad(path, record.EndArea()->CenterInRelativeSpace()).along, length - 54, 0.01);
    auto* trees = level->Owner().GetComponentInChildren<Engine::SplineRow>();
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->Copies().size(), 2 * trees->StepDistances().size());
    EXPECT_GT(trees->Copies().size(), 10u);
}

TEST(LevelWalls, WallsThatDoNotFitTheRoadAreRefusedNamingTheEntryAndTheField)
{
    struct Case
    {
        const char* name;
        const char* walls;
        const char* place;
        const char* says;
    };
    const Case cases[] = {
        {"unknown kind", R"({"kind": "Destructable", "distance": 50})", "walls/0/kind",
         "unknown value 'Destructable' of WallKind; expected one of: Destructible, Killing"},
        {"past the road's end", R"({"kind": "Killing", "distance": 60}, {"kind": "Destructible", "distance": 260})",
         "walls/1/distance", "wall 1 (Destructible): distance 260 lies past the road's end (the road is 2"},
        {"before the start", R"({"kind": "Killing", "distance": -5})", "walls/0/distance", "before the road's start"},
        {"offset outside the road", R"({"kind": "Killing", "distance": 60, "offset": 3.5})", "walls/0/offset",
         "offset 3.5 lies outside the road (its middle must stay within -2.8 to 2.8)"},
        {"health on a killing wall", R"({"kind": "Killing", "distance": 60, "health": 10})", "walls/0/health",
         "a killing wall cannot be shot down"},
        {"width on a destructible wall", R"({"kind": "Destructible", "distance": 60, "width": 2})", "walls/0/width",
         "only killing walls take a width"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameWorld game;
        WriteLevel(game, c.walls);
        std::string message;
        try
        {
            Engine::Resources::LoadTemplate("Levels/Level_0");
        }
        catch (const Engine::ContentError& error)
        {
            message = error.what();
        }
        std::string file = (game.assets / "Levels" / "Level_0.json").string();
        EXPECT_EQ(message.find(file + ": /root/overrides/walls/" + c.place + ": "), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}
