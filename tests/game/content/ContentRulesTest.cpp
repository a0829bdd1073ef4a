// The content rules of the game's types: references that its components cannot work without,
// each left empty in otherwise real content, are refused by the loader at their place instead of
// crashing the game when first used; the screens controller needs every screen kind; and the
// content check refuses a level without a finish, which the game itself still plays.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "tests/game/support/GameWorld.h"

namespace
{
using GameTests::GameWorld;
using Json = nlohmann::ordered_json;

// The JSON pointer of the first component of `type` in a template or scene document.
std::optional<std::string> FindComponent(const Json& node, const std::string& place, const std::string& type)
{
    if (node.is_object())
    {
        if (auto components = node.find("components"); components != node.end() && components->is_array())
            for (size_t i = 0; i < components->size(); ++i)
                if ((*components)[i].value("type", "") == type)
                    return place + "/components/" + std::to_string(i);
        for (auto& [key, value] : node.items())
            if (auto found = FindComponent(value, place + "/" + key, type))
                return found;
    }
    else if (node.is_array())
    {
        for (size_t i = 0; i < node.size(); ++i)
            if (auto found = FindComponent(node[i], place + "/" + std::to_string(i), type))
                return found;
    }
    return std::nullopt;
}

std::string ErrorOf(const std::string& path)
{
    try
    {
        Engine::Resources::LoadAny(path);
    }
    catch (const Engine::ContentError& error)
    {
        return error.what();
    }
    return "(loaded without an error)";
}

TEST(ContentRules, AnEmptyRequiredReferenceRefusesItsFileAtItsPlace)
{
    struct Case
    {
        const char* path;      // content path of the file to damage
        const char* component; // the component type holding the reference; "" for an asset's own fields
        const char* field;     // below the fields, as a JSON pointer
    };
    const Case cases[] = {
        {"Scenes/Game", "Mediator", "/stateMachine"},
        {"Scenes/Game", "Mediator", "/levelsController"},
        {"Scenes/Game", "Mediator", "/inputController"},
        {"Scenes/Game", "Mediator", "/objectPooler"},
        {"Scenes/Game", "Mediator", "/camerasController"},
        {"Scenes/Game", "CamerasController", "/main"},
        {"Scenes/Game", "InputController", "/inputConfig"},
        {"Scenes/Game", "CameraBase", "/cameraConfig"},
        {"Scenes/Game", "ScreensController", "/parent"},
        {"Walls/DestructibleWall", "DestructibleWall", "/destructibleConfig"},
        {"Walls/DestructibleWall", "DestructibleWall", "/wholeWall/0"},
        {"Levels/Level_0", "Level", "/levelData/mainRoad"},
        {"Characters/Character", "Character", "/movementController"},
        {"Configs/WeaponConfig", "", "/bulletConfig"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + c.component + c.field);
        GameWorld game;
        game.WriteLevel(0);
        for (const char* folder : {"Scenes", "UI"})
            std::filesystem::copy(GameWorld::RealAssets() / folder, game.assets / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing);
        std::filesystem::path file = game.assets / (std::string(c.path) + ".json");
        Json document = Json::parse(std::ifstream(file));
        std::string fields = "/fields";
        if (*c.component)
        {
            std::optional<std::string> component = FindComponent(document, "", c.component);
            ASSERT_TRUE(component) << "the file has no " << c.component;
            fields = *component + "/fields";
        }
        Json::json_pointer pointer(fields + c.field);
        ASSERT_TRUE(document.contains(pointer)) << "the content sets " << fields + c.field;
        document[pointer] = nullptr;
        std::ofstream(file, std::ios::trunc) << document.dump(1);

        std::string message = ErrorOf(c.path);
        EXPECT_EQ(message.find(file.string() + ": " + fields + c.field + ": "), 0u) << message;
        EXPECT_NE(message.find("cannot work without"), std::string::npos) << message;
    }
}

TEST(ContentRules, TheScreensControllerNeedsATemplateOfEveryScreenKind)
{
    GameWorld game;
    game.Write("Screens/Loading",
               R"({"type":"Template","root":{"name":"Loading","components":[{"type":"LoadingScreen"}]}})");
    game.Write("Screens/Lose", R"({"type":"Template","root":{"name":"Lose","components":[{"type":"LoseScreen",
        "fields":{"tryAgainButton":{"ref":"button"}}},{"type":"UIButton","id":"button"}]}})");
    game.Write("Scenes/Screens", R"({"type":"Scene","objects":[{"name":"Canvas","components":[
        {"type":"UIRect","id":"canvas"},
        {"type":"ScreensController","fields":{"parent":{"ref":"canvas"},"screenPrefabs":["Screens/Loading","Screens/Lose"]}}]}]})");
    std::string message = ErrorOf("Scenes/Screens");
    EXPECT_EQ(message.find((game.assets / "Scenes/Screens.json").string() +
                           ": /objects/0/components/1/fields/screenPrefabs: "),
              0u)
        << message;
    EXPECT_NE(message.find("there is none of: GameScreen, WinScreen"), std::string::npos) << message;
}

TEST(ContentRules, TheContentCheckRefusesALevelWithoutAFinishThatTheGamePlays)
{
    GameTests::LevelShape noFinish;
    noFinish.finish = false;
    GameWorld game;
    game.WriteLevel(0, noFinish);
    EXPECT_NO_THROW(Engine::Resources::LoadTemplate("Levels/Level_0")) << "the game loads it";

    Engine::Resources::Clear();
    Engine::Resources::SetAuthoringChecks(true);
    std::string message = ErrorOf("Levels/Level_0");
    Engine::Resources::SetAuthoringChecks(false);
    EXPECT_EQ(message.find((game.assets / "Levels/Level_0.json").string() +
                           ": /root/components/0/fields/levelData/finish: the level has no finish"),
              0u)
        << message;

    // The same level with its finish passes the check.
    GameWorld named;
    named.WriteLevel(0);
    Engine::Resources::SetAuthoringChecks(true);
    EXPECT_EQ(ErrorOf("Levels/Level_0"), "(loaded without an error)");
    Engine::Resources::SetAuthoringChecks(false);
}
} // namespace
