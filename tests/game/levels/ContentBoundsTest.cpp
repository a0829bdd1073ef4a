// Content that no designer means is refused by the loader with its located error, the same in the
// game and in the content check: numbers out of the range their field declares, and levels that
// can plainly not be played as written (a road that stands up or doubles back, a start at or past
// the finish, a tutorial zone behind the start, walls inside each other, more walls than a level
// makes in time).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "game/levels/LevelWalls.h"
#include "game/walls/WallWithHealth.h"
#include "tests/game/support/GameWorld.h"

using GameTests::GameWorld;

namespace
{
struct Case
{
    const char* name;
    std::string file; // the content file written (Levels/Level_0 for a level)
    std::string json;
    std::string place; // where the error points in the file
    std::string says;  // what it says there
};

// A level on the real level parts: its spline's points, its walls, its road and more children.
std::string Level(const std::string& points = "[0, 0, 0], [0, 0, 100], [0, 0, 200]", const std::string& walls = "",
                  const std::string& road = "", const std::string& children = "")
{
    return fmt::format(
        R"({{"type": "Template", "root": {{"template": "Levels/Parts/Level", "id": "level", "name": "Level_0",
        "overrides": {{"spline": {{"points": [{}]}}, "walls": {{"walls": [{}]}}{}}}{}}}}})",
        points, walls, road.empty() ? "" : ", \"road\": {\"data\": " + road + "}",
        children.empty() ? "" : ", \"children\": [" + children + "]");
}

std::string Component(const std::string& type, const std::string& fields)
{
    return fmt::format(R"({{"type": "Template", "root": {{"name": "Probe", "components": [{{"type": "{}",
        "fields": {}}}]}}}})",
                       type, fields);
}

std::string LoadError(const GameWorld& game, const Case& c)
{
    game.CopyLevelParts();
    game.Write(c.file, c.json);
    try
    {
        Engine::Resources::LoadTemplate(c.file);
    }
    catch (const Engine::ContentError& error)
    {
        return error.what();
    }
    return "loaded";
}

void ExpectRefused(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameWorld game;
        std::string message = LoadError(game, c);
        std::string file = (game.assets / (c.file + ".json")).string();
        EXPECT_EQ(message.find(file + ": " + c.place + ": "), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}
} // namespace

TEST(ContentBounds, NumbersOutOfTheirFieldsRangeAreRefusedAtTheirPlace)
{
    const std::string fields = "/root/components/0/fields/";
    ExpectRefused({
        {"a volume", "Probe", Component("AudioSource", R"({"volume": 9.2e18})"), fields + "volume",
         "is out of range: 'volume' takes 0 to 1"},
        {"a colour component too large", "Probe", Component("MeshRenderer", R"({"color": [1, 4.3e9, 1, 1]})"),
         fields + "color/1", "4300000256 is out of range: 'color' takes 0 to 1"},
        {"a colour component below zero", "Probe", Component("MeshRenderer", R"({"color": [1, 1, -0.5, 1]})"),
         fields + "color/2", "-0.5 is out of range: 'color' takes 0 to 1"},
        {"a shadow strength", "Probe", Component("DirectionalLight", R"({"shadowStrength": 2.1e9})"),
         fields + "shadowStrength", "is out of range: 'shadowStrength' takes 0 to 1"},
        {"a negative size", "Probe", Component("BoxCollider", R"({"size": [1, -2, 1]})"), fields + "size/1",
         "-2 is out of range: 'size' takes 0 to 10000"},
        {"a wall's health", "Probe", Component("WallWithHealth", R"({"startHealth": 2147483647})"),
         fields + "startHealth", "is out of range: 'startHealth' takes 0 to 100000"},
        {"a road's width", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 200]", "", R"({"width": 1e9})"),
         "/root/overrides/road/data/width", "is out of range: 'width' takes 0 to 100"},
        {"a wall's width", "Levels/Level_0",
         Level("[0, 0, 0], [0, 0, 200]", R"({"kind": "Killing", "distance": 50, "width": 1e9})"),
         "/root/overrides/walls/walls/0/width", "is out of range: 'width' takes 0 to 100"},
        {"a wall's health in a level", "Levels/Level_0",
         Level("[0, 0, 0], [0, 0, 200]", R"({"kind": "Destructible", "distance": 50, "health": -1})"),
         "/root/overrides/walls/walls/0/health", "-1 is out of range: 'health' takes 0 to 100000"},
        {"a row's offset", "Probe", Component("SplineRow", R"({"offsets": [-4.4, 9.2e18]})"), fields + "offsets/1",
         "is out of range: 'offsets' takes -1000 to 1000"},
    });
}

TEST(ContentBounds, LevelsThatCanPlainlyNotBePlayedAreRefused)
{
    std::string sixAtOneDistance;
    for (float offset : {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f})
        sixAtOneDistance += fmt::format("{}{{\"kind\": \"Killing\", \"distance\": 100, \"offset\": {}}}",
                                        sixAtOneDistance.empty() ? "" : ", ", offset);
    std::string tooMany;
    for (size_t i = 0; i <= Varnello::LevelWalls::MaxWalls; ++i)
        tooMany += fmt::format("{}{{\"kind\": \"Destructible\", \"distance\": {}}}", i ? ", " : "", 10 + 2 * i);
    const std::string zone = R"({"template": "Levels/Parts/TutorialZone", "name": "TutorialZone_1",
        "components": [{"type": "SplinePlacement", "fields": {"path": {"ref": "level/spline"}, "distance": 0}}]})";
    ExpectRefused({
        {"a road point missing a coordinate", "Levels/Level_0", Level("[0, 0, 0], [0, 100], [0, 0, 200]"),
         "/root/overrides/spline/points/1", "expected 3 numbers for Vector3, found 2"},
        {"a road that stands up", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 30], [0, 60, 40], [0, 60, 300]"), "/root",
         "climbs or falls steeper than it runs between its points 1 and 2"},
        {"a road that doubles back", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 150], [3, 0, 40], [6, 0, 300]"),
         "/root", "turns back on itself at its point 1"},
        {"a start past the road's end", "Levels/Level_0",
         Level("[0, 0, 0], [0, 0, 200]", "", R"({"startMovementOffset": 1000})"), "/root",
         "the character starts 1000 along the road, at or past the finish (130.0 along it)"},
        {"a start past the finish", "Levels/Level_0",
         Level("[0, 0, 0], [0, 0, 200]", "", R"({"startMovementOffset": 150})"), "/root",
         "the character starts 150 along the road, at or past the finish"},
        {"a tutorial zone at distance 0", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 200]", "", "", zone),
         "/root/children/0",
         "the tutorial zone 'TutorialZone_1' lies 0 along the road, at or behind the "
         "character's start"},
        {"six walls at one distance", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 200]", sixAtOneDistance),
         "/root/overrides/walls/walls/1/offset", "wall 1 (Killing) stands inside wall 0 (Killing) at distance 100"},
        {"more walls than a level makes", "Levels/Level_0", Level("[0, 0, 0], [0, 0, 200]", tooMany),
         fmt::format("/root/overrides/walls/walls/{}", Varnello::LevelWalls::MaxWalls),
         fmt::format("the level has {} walls; at most {} are made", Varnello::LevelWalls::MaxWalls + 1,
                     Varnello::LevelWalls::MaxWalls)},
    });

    // Walls side by side with room between them, as the real levels have them, still load.
    GameWorld game;
    Case fine{"two walls side by side", "Levels/Level_0",
              Level("[0, 0, 0], [0, 0, 200]", R"({"kind": "Killing", "distance": 100, "offset": -2.1, "width": 2.2},
                     {"kind": "Killing", "distance": 100, "offset": 2.1, "width": 2.2})"),
              "", ""};
    EXPECT_EQ(LoadError(game, fine), "loaded");
}
