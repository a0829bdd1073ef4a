// Settings chosen in the level file: the level made takes its setting's sky, sun, ground and road
// colours and its rows of dressing (still meshes, no bodies); a setting that cannot be made is
// refused at its place.
#include "game/levels/LevelLook.h"

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/content/detail/ContentFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMesh.h"
#include "engine/spline/SplineRow.h"
#include "game/levels/LevelSetting.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

TEST(LevelLook, ALevelTakesItsSettingsSkySunGroundRoadAndRowsOfStillDressing)
{
    GameWorld game;
    game.CopyLevelParts();
    game.Write("Levels/Configs/Level_0", R"({"type": "LevelConfig", "fields": {"prefab": "Levels/Level_0"}})");
    game.Write("Levels/Level_0", R"({"type": "Template", "root": {"template": "Levels/Parts/Level", "name": "Level_0",
        "overrides": {"look": {"setting": "Levels/Settings/Desert"},
                      "spline": {"points": [[0, 0, 0], [0, 0, 150], [0, 0, 300]]},
                      "walls": {"walls": [{"kind": "Killing", "distance": 100, "offset": 1.55}]}}}})");
    game.Start();
    auto* camera = game.world->CreateObject("Camera")->AddComponent<Engine::Camera>();
    auto* sun = game.world->CreateObject("Sun")->AddComponent<Engine::DirectionalLight>();
    game.RunFrames(1);
    ASSERT_TRUE(game.errors.empty()) << game.errors.front();
    Level* level = game.PresentLevel();
    ASSERT_NE(level, nullptr);
    const LevelSetting* setting = level->Owner().GetComponent<LevelLook>()->Setting();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->AssetPath(), "Levels/Settings/Desert");

    EXPECT_EQ(camera->skyColor, setting->skyColor);
    EXPECT_EQ(camera->fogEnd, setting->fogEnd);
    EXPECT_EQ(sun->color, setting->sunColor);
    EXPECT_EQ(sun->intensity, setting->sunIntensity);
    EXPECT_NEAR(glm::dot(sun->GetTransform().Rotation(), Engine::Math::Euler(setting->sunRotation)), 1.0f, 1e-5f);
    std::vector<Engine::MeshRenderer*> meshes;
    level->Owner().GetComponentsInChildren(meshes);
    bool groundColoured = false;
    for (Engine::MeshRenderer* mesh : meshes)
        groundColoured = groundColoured || (mesh->Owner().Name() == "Grass" && mesh->color == setting->groundColor);
    EXPECT_TRUE(groundColoured);
    EXPECT_EQ(level->Owner().GetComponentInChildren<Engine::RoadMesh>()->style.surfaceColor, setting->roadColor);

    // One row per row of the setting, each with copies along the road, none of them with a body.
    std::vector<Engine::SplineRow*> rows;
    level->Owner().GetComponentsInChildren(rows);
    ASSERT_EQ(rows.size(), setting->dressing.size());
    for (Engine::SplineRow* row : rows)
    {
        EXPECT_GT(row->Copies().size(), 2u) << row->Owner().Name();
        for (const Engine::Ref<Engine::SceneObject>& copy : row->Copies())
        {
            EXPECT_NE(copy->GetComponentInChildren<Engine::MeshRenderer>(), nullptr);
            EXPECT_EQ(copy->GetComponentInChildren<Engine::Collider>(true), nullptr) << copy->Name();
            EXPECT_EQ(copy->GetComponentInChildren<Engine::Rigidbody>(true), nullptr) << copy->Name();
        }
    }
}

TEST(LevelLook, ASettingThatCannotBeMadeIsRefusedAtItsPlace)
{
    struct Case
    {
        const char* what;
        std::string fields;
        const char* place;
        const char* says;
    };
    const Case cases[] = {
        {"fog that ends before it starts", R"("fogStart": 90, "fogEnd": 40)", "/fields/fogEnd", "must end farther"},
        {"a row without a template", R"("dressing": [{"prefabs": [], "offsets": [-5, 5]}])",
         "/fields/dressing/0/prefabs", "at least one template"},
        {"a row without an offset", R"("dressing": [{"prefabs": ["Levels/Parts/Rock"], "offsets": []}])",
         "/fields/dressing/0/offsets", "at least one sideways offset"},
    };
    GameWorld game;
    game.CopyLevelParts();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.Write("Levels/Settings/Probe", std::string(R"({"type": "LevelSetting", "fields": {)") + c.fields + "}}");
        Engine::Resources::Forget({"Levels/Settings/Probe"});
        std::string message = "loaded";
        try
        {
            Engine::Resources::Load<LevelSetting>("Levels/Settings/Probe");
        }
        catch (const Engine::ContentError& error)
        {
            message = error.what();
        }
        EXPECT_NE(message.find(std::string("Probe.json: ") + c.place + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}
