// A bare world around one log file recorder: a temporary data folder, the recorder made from a
// one-object scene (so that its editor-set field is set as content sets it), and the log's
// warnings collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/TypeRegistration.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/scene/World.h"
#include "game/diagnostics/DebuggerComponent.h"
#include "tests/support/TempFolder.h"

namespace DiagnosticsTests
{
namespace fs = std::filesystem;

class RecorderWorld
{
public:
    RecorderWorld()
    {
        Breakwall::RegisterAllTypes();
        Engine::Debug::SetConsoleOutput(false);
        fs::create_directories(root / "assets" / "Scenes");
        fs::create_directories(root / "data");
        Engine::DeviceStorageSetup::SetPersistentDataPath((root / "data").string());
        Engine::Resources::Clear();
        Engine::Resources::SetRoot((root / "assets").string());
        listener = Engine::Debug::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogType type)
            {
                if (type == Engine::LogType::Warning)
                    warnings.push_back(message);
            });
    }

    ~RecorderWorld()
    {
        world.reset();
        Engine::Debug::RemoveListener(listener);
        Engine::Resources::Clear();
        Engine::Resources::SetRoot("assets");
        Engine::DeviceStorageSetup::SetPersistentDataPath(".");
    }

    RecorderWorld(const RecorderWorld&) = delete;
    RecorderWorld& operator=(const RecorderWorld&) = delete;

    // A new world (the previous one goes first, as a run ends) with the recorder enabled in it;
    // no frame has run yet.
    General::DebuggerComponent& StartRun(bool keepOldVersion = true)
    {
        world.reset();
        world = std::make_unique<Engine::World>();
        std::ofstream(root / "assets" / "Scenes" / "Recorder.json", std::ios::trunc) << fmt::format(
            R"({{"type":"Scene","objects":[{{"name":"Debugger","components":[
                {{"type":"DebuggerComponent","fields":{{"keepOldVersion":{}}}}}]}}]}})",
            keepOldVersion);
        Engine::Resources::Clear();
        world->InstantiateRoots(Engine::Resources::LoadSceneRoots("Scenes/Recorder"));
        recorder = world->FindFirstObjectOfType<General::DebuggerComponent>();
        return *recorder;
    }

    void RunFrames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world->RunFrame(1.0f / 60.0f);
    }
    // The application goes to the background (true) or comes back, as the platform tells it.
    void Pause(bool paused) { world->SetPaused(paused); }

    fs::path LogFile() const { return root / "data" / "Debugger.txt"; }
    bool HasLogFile() const { return fs::exists(LogFile()); }
    std::string ReadLogFile() const
    {
        std::ifstream in(LogFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteLogFile(const std::string& text) const
    {
        std::ofstream(LogFile(), std::ios::binary | std::ios::trunc) << text;
    }

    TestSupport::TempFolder scratch{"breakwall-recorder"};
    fs::path root = scratch.path;
    std::unique_ptr<Engine::World> world;
    General::DebuggerComponent* recorder = nullptr;
    std::vector<std::string> warnings;
    int listener = 0;
};
} // namespace DiagnosticsTests
