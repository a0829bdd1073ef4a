// A headless game world for behaviour tests: every type registered, the engine systems
// installed, content from a temporary assets folder of small fixtures (the real character,
// configuration, weapon and wall content copied in), a temporary data folder, an in-memory
// preference store, a fresh save/load system, and the log's warnings and errors collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/TypeRegistration.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/platform/PlatformState.h"
#include "engine/scene/World.h"
#include "engine/systems/WorldSystems.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "game/camera/CameraBase.h"
#include "game/camera/CamerasController.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/persistence/SaveLoadComponent.h"
#include "tests/support/TempFolder.h"

namespace GameTests
{
namespace fs = std::filesystem;

// What a fixture level holds; each piece can be left out to show how missing content is met.
struct LevelShape
{
    bool objectCreator = true;
    bool characterTemplate = true;
    bool finish = true;
    bool endArea = true;
    // Where the finish trigger stands along the straight road (+z).
    float finishZ = 20.0f;
    // More children of the level root, as JSON objects separated by commas.
    std::string extraChildren;

    // A killing wall across the road at `z`, for `extraChildren`: a level that the character
    // loses by running into it.
    static std::string KillingWallAt(float z)
    {
        return fmt::format(R"({{"template":"Walls/KillingWall","position":[0,1.2,{}]}})", z);
    }
};

// What a fixture scene holds besides the game's services and the main camera.
struct SceneShape
{
    // The screens controller on a canvas with a safe area, as the game's scene has it.
    bool screens = false;
    // The bullets the pool makes at the start.
    int bullets = 4;
};

// Runs queued actions inside a frame's per-frame hooks, where a screen's button sends its click.
class FrameActions : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<FrameActions>& b)
    {
        b.Name("GameTests.FrameActions").Base<Engine::Component>();
    }

    void OnFrame() override
    {
        std::vector<std::function<void()>> due;
        due.swap(pending);
        for (const auto& action : due)
            action();
    }

    std::vector<std::function<void()>> pending;
};

class GameWorld
{
public:
    // The fixed frame time of the headless runner at 60 frames per second.
    static constexpr float FrameTime = 1.0f / 60.0f;

    GameWorld()
    {
        Breakwall::RegisterAllTypes();
        Engine::Debug::SetConsoleOutput(false);
        assets = root / "assets";
        data = root / "data";
        fs::create_directories(assets);
        fs::create_directories(data);
        // The real content that fixture levels and scenes build on.
        for (const char* folder : {"Characters", "Configs", "Weapons", "Walls", "Settings", "Audio"})
            fs::copy(RealAssets() / folder, assets / folder, fs::copy_options::recursive);

        Engine::DeviceStorageSetup::SetPersistentDataPath(data.string());
        Engine::DeviceStorageSetup::SetPreferences(&preferences);
        General::SaveLoadComponent::ResetForTests();
        Engine::Resources::Clear();
        Engine::Resources::SetRoot(assets.string());
        listener = Engine::Debug::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogType type)
            {
                if (type == Engine::LogType::Warning)
                    warnings.push_back(message);
                else if (type != Engine::LogType::Log)
                    errors.push_back(message);
            });
        WriteCameraConfig(0.5f, 0.5f);
        WriteStartedConfigIndex(0);
        WriteScene();
    }

    ~GameWorld()
    {
        systems.reset();
        world.reset();
        Engine::Debug::RemoveListener(listener);
        Engine::Resources::Clear();
        Engine::Resources::SetRoot("assets");
        General::SaveLoadComponent::ResetForTests();
        Engine::DeviceStorageSetup::SetPreferences(nullptr);
        Engine::DeviceStorageSetup::SetPersistentDataPath(".");
    }

    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    static fs::path RealAssets()
    {
        const char* repository = std::getenv("BREAKWALL_ROOT");
        return fs::path(repository ? repository : ".") / "assets";
    }

    // ---- fixture content
    // The real level parts and settings, which a level written as a short file is made of.
    void CopyLevelParts() const
    {
        for (const char* folder : {"Levels/Parts", "Levels/Settings"})
        {
            fs::create_directories(assets / folder);
            fs::copy(RealAssets() / folder, assets / folder,
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
        }
    }

    // Writes `json` to the content path `path` (no extension) of the temporary assets folder.
    void Write(const std::string& path, const std::string& json) const
    {
        fs::path file = assets / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::trunc) << json;
    }

    // The configuration Levels/Configs/Level_<index> and its template Levels/Level_<index>, whose
    // root is named "Level_<index>" so that its copy tells which configuration was created.
    void WriteLevel(int index, const LevelShape& shape = {}) const
    {
        Write(fmt::format("Levels/Configs/Level_{}", index),
              fmt::format(R"({{"type":"LevelConfig","fields":{{"prefab":"Levels/Level_{}"}}}})", index));
        Write(fmt::format("Levels/Level_{}", index), LevelTemplate(fmt::format("Level_{}", index), shape));
    }

    static std::string LevelTemplate(const std::string& name, const LevelShape& shape)
    {
        std::string record =
            R"("mainRoad":{"ref":"road"},"characterRotationInLevelEnd":[0,180,0],"rotationDuration":0.2)";
        if (shape.objectCreator)
            record += R"(,"objectCreator":{"ref":"creator"})";
        if (shape.characterTemplate)
            record += R"(,"characterPrefab":"Characters/Character")";
        if (shape.finish)
            record += R"(,"finish":{"ref":"finish"})";
        if (shape.endArea)
            record += R"(,"endArea":{"ref":"endArea"})";
        std::string children =
            R"({"name":"Road","components":[
                 {"type":"SplinePath","id":"spline","fields":{"points":[[0,0,0],[0,0,50],[0,0,100]]}},
                 {"type":"Road","id":"road","fields":{"data":{"roadSpline":{"ref":"spline"},"width":6,"startMovementOffset":5}}}]})";
        if (shape.finish)
            children += fmt::format(
                R"(,{{"name":"Finish","position":[0,0,{}],"components":[{{"type":"Finish","id":"finish"}},
                   {{"type":"BoxCollider","fields":{{"isTrigger":true,"size":[8,4,1],"center":[0,2,0]}}}}]}})",
                shape.finishZ);
        if (shape.endArea)
            children += fmt::format(
                R"(,{{"name":"EndArea","position":[0,0,{}],"components":[{{"type":"LevelEndArea","id":"endArea"}}]}})",
                shape.finishZ + 4.0f);
        if (!shape.extraChildren.empty())
            children += "," + shape.extraChildren;
        std::string components = fmt::format(R"({{"type":"Level","fields":{{"levelData":{{{}}}}}}})", record);
        if (shape.objectCreator)
            components += R"(,{"type":"LevelObjectCreator","id":"creator"})";
        return fmt::format(R"({{"type":"Template","root":{{"name":"{}","components":[{}],"children":[{}]}}}})", name,
                           components, children);
    }

    void WriteCameraConfig(float speed, float rotationSpeed, const std::string& framings = DefaultFramings) const
    {
        Write("Fixture/CameraConfig",
              fmt::format(R"({{"type":"CameraConfig","fields":{{{},"speed":{},"rotationSpeed":{}}}}})", framings, speed,
                          rotationSpeed));
    }
    static constexpr const char* DefaultFramings =
        R"("defaultCameraPreferences":{"offset":[0,6,-10],"rotation":[20,0,0]},)"
        R"("clashedCameraPreferences":{"offset":[3,4,-6],"rotation":[30,10,0]},)"
        R"("winCameraPreferences":{"offset":[0,3,6],"rotation":[10,180,0]})";

    void WriteStartedConfigIndex(int index) const
    {
        Write("Fixture/LevelControllerConfig",
              fmt::format(R"({{"type":"LevelControllerConfig","fields":{{"startedConfigIndex":{}}}}})", index));
    }

    // The stored progress record, as the save/load system keeps it.
    void WriteStoredProgress(int index) const
    {
        std::ofstream(data / "lrd.slsy", std::ios::trunc) << fmt::format(R"({{"currentLevelIndex":{}}})", index);
    }
    bool HasStoredProgress() const { return fs::exists(data / "lrd.slsy"); }
    std::string ReadStoredProgress() const
    {
        std::ifstream in(data / "lrd.slsy");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The game's services and the main camera at `path`; without screens (the default), tests
    // send the clicks.
    void WriteScene(const std::string& path = "Scenes/Test", const SceneShape& shape = {}) const
    {
        std::string screens = shape.screens ? R"(,
          {"name":"Canvas","components":[{"type":"Canvas"},{"type":"UIRect"},
            {"type":"ScreensController","id":"screensController","fields":{"parent":{"ref":"safeArea"},
              "screenPrefabs":["UI/Screens/LoadingScreen","UI/Screens/GameScreen","UI/Screens/WinScreen","UI/Screens/LoseScreen"]}}],
           "children":[{"name":"SafeArea","components":[{"type":"UIRect","id":"safeArea"},{"type":"SafeArea"}]}]})"
                                            : "";
        Write(path, fmt::format(R"({{"type":"Scene","objects":[
          {{"name":"Game","components":[
            {{"type":"Mediator","fields":{{"stateMachine":{{"ref":"stateMachine"}},"player":{{"ref":"player"}},
              "levelsController":{{"ref":"levelsController"}},"inputController":{{"ref":"inputController"}},
              "camerasController":{{"ref":"camerasController"}},"objectPooler":{{"ref":"objectPooler"}}{}}}}},
            {{"type":"StateMachine","id":"stateMachine"}},
            {{"type":"LevelsController","id":"levelsController","fields":{{"levelControllerConfig":"Fixture/LevelControllerConfig"}}}},
            {{"type":"GameController"}},
            {{"type":"InputController","id":"inputController","fields":{{"inputConfig":"Configs/InputConfig"}}}},
            {{"type":"Player","id":"player"}},
            {{"type":"CamerasController","id":"camerasController","fields":{{"main":{{"ref":"mainCamera"}}}}}}],
           "children":[{{"name":"ObjectPooler","components":[{{"type":"ObjectPooler","id":"objectPooler",
             "fields":{{"objectsInfo":[{{"type":"CommonBullet","prefab":"Weapons/CommonBullet","startCount":{}}}]}}}}]}}]}},
          {{"name":"Main Camera","position":[0,50,-50],"components":[
            {{"type":"CameraBase","id":"mainCamera","fields":{{"cameraConfig":"Fixture/CameraConfig"}}}}]}}{}]}})",
                                shape.screens ? R"(,"screensController":{"ref":"screensController"})" : "",
                                shape.bullets, screens));
    }

    // ---- the world
    // Makes the world with its systems and puts the scene into it; no frame has run yet.
    void Start(const std::string& scene = "Scenes/Test")
    {
        world = std::make_unique<Engine::World>();
        systems = std::make_unique<Engine::WorldSystems>(*world);
        systems->ApplyContentSettings();
        world->InstantiateRoots(Engine::Resources::LoadSceneRoots(scene));
        Engine::TypeOf<FrameActions>();
        frameActions = world->CreateObject("Test Driver")->AddComponent<FrameActions>();
        Varnello::StateMachine* machine = Machine();
        subscriptions += machine->GameStateChangedCallback().Subscribe(
            [this](Varnello::GameState state) { events.push_back("state " + Varnello::ToString(state)); });
        if (Varnello::LevelsController* levels = Levels())
        {
            subscriptions += levels->LevelEndedCallback().Subscribe(
                [this](Varnello::LevelResult result) { events.push_back("result " + Varnello::ToString(result)); });
            subscriptions += levels->ClashedCallback().Subscribe([this] { events.push_back("clashed"); });
        }
    }

    void RunFrames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world->RunFrame(FrameTime);
    }

    // Runs frames until the event log holds `event` among the entries that come from now on, at
    // most `frames`; whether it came.
    bool RunUntilLogged(const std::string& event, int frames = 1200)
    {
        size_t seen = events.size();
        for (int frame = 0; frame < frames; ++frame)
        {
            RunFrames(1);
            for (size_t i = seen; i < events.size(); ++i)
                if (events[i] == event)
                    return true;
            seen = events.size();
        }
        return false;
    }
    // ---- playing the level for real: the character runs and meets what its level holds
    // Starts the level and plays until it is won: the character runs to the finish and walks
    // into the end area.
    void WinTheLevel()
    {
        Machine()->HandleClick(Varnello::ClickType::Start);
        EXPECT_TRUE(RunUntilLogged("state Win")) << "the level was not won";
    }
    // Starts a level that holds a killing wall (LevelShape::KillingWallAt) and plays until the
    // character has run into it and the loss has come.
    void LoseTheLevel()
    {
        Machine()->HandleClick(Varnello::ClickType::Start);
        EXPECT_TRUE(RunUntilLogged("state Lose")) << "the level was not lost";
    }

    // A press and release of the pointer at `pixel`, one frame each, through the UI's pointer
    // step as a finger makes them.
    void Tap(Engine::Vector2 pixel)
    {
        Engine::PointerState state;
        state.primaryHeld = true;
        state.touchCount = 1;
        state.primaryPosition = pixel;
        Engine::PlatformState::SetPointer(state);
        RunFrames(1);
        Engine::PlatformState::ClearPointer();
        RunFrames(1);
    }
    void TapTheButton(Engine::UIButton& button) { Tap(button.GetComponent<Engine::UIRect>()->ScreenRect().Center()); }

    // Runs one frame in which `action` is done among the per-frame hooks.
    void RunFrameWith(std::function<void()> action)
    {
        frameActions->pending.push_back(std::move(action));
        RunFrames(1);
    }
    // The number of the frame running now, or of the last one run.
    int64_t Frame() const { return world->GetClock().frameCount; }

    // ---- the services and the level
    Varnello::Mediator* Registry() const { return Varnello::Mediator::Instance(); }
    Varnello::StateMachine* Machine() const { return Registry()->StateMachine(); }
    Varnello::LevelsController* Levels() const { return Registry()->LevelsController(); }
    Varnello::CameraBase* Camera() const { return Registry()->CamerasController()->Main(); }
    // The current level when it is present (not removed), else none.
    Varnello::Level* PresentLevel() const
    {
        Varnello::Level* level = Levels()->CurrentLevel();
        return level && !level->Owner().IsDestroyRequested() ? level : nullptr;
    }
    std::string PresentLevelName() const
    {
        Varnello::Level* level = PresentLevel();
        return level ? level->Owner().Name() : std::string("none");
    }
    Varnello::Character* CurrentCharacter() const
    {
        Varnello::Level* level = PresentLevel();
        return level ? level->GetLevelData().currentCharacter.Get() : nullptr;
    }
    // Every root object named `name` that is not being destroyed.
    int CountRoots(const std::string& name) const
    {
        int count = 0;
        for (const auto& object : world->Roots())
            if (object->Name() == name && !object->IsDestroyRequested())
                ++count;
        return count;
    }
    bool HasErrorContaining(const std::string& text) const
    {
        for (const std::string& error : errors)
            if (error.find(text) != std::string::npos)
                return true;
        return false;
    }

    TestSupport::TempFolder scratch{"breakwall-game"};
    fs::path root = scratch.path;
    fs::path assets;
    fs::path data;
    Engine::MemoryPreferenceStore preferences;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::WorldSystems> systems; // made with the world, gone before it
    FrameActions* frameActions = nullptr;
    // "state <GameState>", "result <LevelResult>" and "clashed", in the order they happened.
    std::vector<std::string> events;
    Engine::Subscriptions subscriptions; // the event log's listeners
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    int listener = 0;
};
} // namespace GameTests
