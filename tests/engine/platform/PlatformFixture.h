// What the tests of a platform backend share (the headless one here, the window in
// tests/e2e/window): a probe that notes what the game sees in its hooks, and a fixture with a data
// folder of its own, run options, and the backend opened with a world's probe.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/DeviceStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace PlatformTests
{
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Notes what the game sees in its frame and pause hooks; a pause hook writes to the preference
// store ("probe": "paused at N", N the pauses so far), as the game's do.
class Probe : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Probe>& b) { b.Name("Tests.Probe").Base<Engine::Component>(); }

    std::vector<std::pair<bool, int64_t>> pauses; // each pause hook: paused, the frame number
    std::vector<bool> applicationPaused;          // what Application::IsPaused said at each
    std::vector<std::pair<int64_t, SteadyClock::time_point>> frames;
    std::vector<Engine::PointerState> pointers; // per frame
    std::vector<int64_t> pressedFrames, releasedFrames;
    Engine::ScreenRect safeArea;
    int screenWidth = 0;

    void OnPause(bool paused) override
    {
        pauses.emplace_back(paused, Engine::Time::FrameCount());
        applicationPaused.push_back(Engine::Application::IsPaused());
        if (paused)
            Engine::DeviceStorage::Preferences().SetString("probe", "paused at " + std::to_string(pauses.size()));
    }
    void OnFrame() override
    {
        frames.emplace_back(Engine::Time::FrameCount(), SteadyClock::now());
        pointers.push_back(Engine::Input::State());
        if (Engine::Input::PrimaryPressedThisFrame())
            pressedFrames.push_back(Engine::Time::FrameCount());
        if (Engine::Input::PrimaryReleasedThisFrame())
            releasedFrames.push_back(Engine::Time::FrameCount());
        safeArea = Engine::Screen::SafeArea();
        screenWidth = Engine::Screen::Width();
    }
};

// A backend of type `Backend` with a data folder named after the test program, removed after
// each test; the application in the foreground at 60 frames a second, nothing held.
template <class Backend> class PlatformFixture : public ::testing::Test
{
protected:
    explicit PlatformFixture(const std::string& name)
        : folder(fs::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
    }

    void SetUp() override
    {
        fs::remove_all(folder);
        options.dataDir = folder.string();
        Engine::PlatformState::ResetQuit();
        Engine::PlatformState::SetPaused(false);
        Engine::PlatformState::ClearPointer();
        Engine::Application::SetTargetFrameRate(60);
    }
    void TearDown() override
    {
        Engine::PlatformState::ResetQuit();
        fs::remove_all(folder);
    }

    // Opens the platform and makes a world's probe.
    Probe* Open(Engine::World& world)
    {
        std::string error;
        EXPECT_TRUE(platform.Open(options, error)) << error;
        return world.CreateObject("Probe")->AddComponent<Probe>();
    }

    fs::path folder;
    Engine::PlatformOptions options;
    Backend platform;
};
} // namespace PlatformTests
