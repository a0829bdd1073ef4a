// The window backend in a real window under Xvfb, driven by SDL events pushed into its queue:
// pause and resume, the preference store written on pause and quit, pointer input and scripted
// input, the safe area and screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "XvfbDisplay.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputTimeline.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/PlatformFixture.h"

namespace
{
using PlatformTests::Probe;
using PlatformTests::SteadyClock;
namespace fs = std::filesystem;

uint32_t WindowId()
{
    for (uint32_t id = 1; id < 256; ++id)
        if (SDL_GetWindowFromID(id))
            return id;
    return 0;
}

void PushWindowEvent(uint8_t kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = WindowId();
    SDL_PushEvent(&event);
}

void PushMouseButton(bool down, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

std::string ReadStoreValue(const fs::path& file, const std::string& key)
{
    std::ifstream in(file);
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    return document.is_object() && document.contains(key) ? document[key].get<std::string>() : std::string();
}

class WindowPlatformTest : public PlatformTests::PlatformFixture<Engine::WindowPlatform>
{
protected:
    WindowPlatformTest() : PlatformFixture("breakwall_window_platform") {}
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
        PlatformFixture::SetUp();
    }
};

TEST_F(WindowPlatformTest, LeavingAndRegainingTheForegroundPausesOncePerChangeAndQuittingPausesLast)
{
    Engine::World world;
    Probe* probe = Open(world);
    const fs::path store = folder / "preferences.json";
    std::atomic<int64_t> restoredAt{0};
    std::thread restorer;
    std::string storedAtFocusLoss;

    int status = platform.Run({&world,
                               {},
                               [&](int64_t frame)
                               {
                                   switch (frame)
                                   {
                                   case 3: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break;
                                   case 4: PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break; // no change
                                   case 5:
                                       storedAtFocusLoss = ReadStoreValue(store, "probe");
                                       PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                                       break;
                                   case 8:
                                       PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                                       // Nothing runs frames while minimised: the restore comes from
                                       // elsewhere, as it would from the window system.
                                       restorer = std::thread(
                                           [&restoredAt]
                                           {
                                               std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                               restoredAt = SteadyClock::now().time_since_epoch().count();
                                               PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                                           });
                                       break;
                                   case 12: // hidden and shown again before the next frame
                                       PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
                                       PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
                                       break;
                                   case 15: Engine::Application::Quit(); break;
                                   }
                               }});
    restorer.join();
    EXPECT_EQ(status, 0);

    // Focus lost, gained, minimised, restored, hidden, shown, and the quit.
    const std::vector<bool> expected = {true, false, true, false, true, false, true};
    ASSERT_EQ(probe->pauses.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(probe->pauses[i].first, expected[i]) << "call " << i;
        EXPECT_EQ(probe->applicationPaused[i], expected[i]) << "call " << i;
    }
    // Events are polled at the start of the next frame, before its clock moves on.
    EXPECT_EQ(probe->pauses[0].second, 3);
    EXPECT_EQ(probe->pauses[2].second, 8);

    // No frame ran between minimising (polled in frame 9) and restoring.
    ASSERT_GE(probe->frames.size(), 10u);
    EXPECT_EQ(probe->frames[9].first, 10);
    EXPECT_GE(probe->frames[9].second.time_since_epoch().count(), restoredAt.load());

    // The store was written when the game went to the background, and again at the quit after
    // the game's own pause hooks had written to it.
    EXPECT_EQ(storedAtFocusLoss, "paused at 1");
    EXPECT_EQ(ReadStoreValue(store, "probe"), "paused at 7");
    EXPECT_TRUE(Engine::Application::IsPaused());
    EXPECT_EQ(world.platform, nullptr);
    EXPECT_EQ(world.renderer, nullptr);
}

TEST_F(WindowPlatformTest, PointerAndScreenSizeComeFromTheWindow)
{
    options.safeArea = Engine::ScreenRect{0, 40, 540, 860};
    Engine::World world;
    Probe* probe = Open(world);
    platform.Run({&world,
                  {},
                  [&](int64_t frame)
                  {
                      if (frame == 2)
                          PushMouseButton(true, 100, 200);
                      if (frame == 4)
                          PushMouseButton(false, 100, 200);
                      if (frame == 6)
                      {
                          // A tap that begins and ends between two frames still shows for one frame.
                          PushMouseButton(true, 10, 20);
                          PushMouseButton(false, 10, 20);
                      }
                      if (frame == 8)
                      {
                          EXPECT_EQ(probe->screenWidth, 540);
                          EXPECT_EQ(probe->safeArea.y, 40);
                          EXPECT_EQ(probe->safeArea.height, 860);
                          SDL_SetWindowSize(SDL_GetWindowFromID(WindowId()), 720, 480);
                      }
                      if (frame == 30 || probe->screenWidth == 720)
                          Engine::Application::Quit();
                  }});
    ASSERT_GE(probe->pointers.size(), 8u);
    EXPECT_FALSE(probe->pointers[1].primaryHeld); // frame 2
    EXPECT_TRUE(probe->pointers[2].primaryHeld);  // frame 3
    EXPECT_EQ(probe->pointers[2].primaryPosition, Engine::Vector2(100, 959 - 200));
    EXPECT_TRUE(probe->pointers[3].primaryHeld);
    EXPECT_FALSE(probe->pointers[4].primaryHeld); // frame 5
    EXPECT_TRUE(probe->pointers[6].primaryHeld);  // frame 7: the tap
    EXPECT_EQ(probe->pointers[6].primaryPosition, Engine::Vector2(10, 959 - 20));
    EXPECT_FALSE(probe->pointers[7].primaryHeld);

    // Resized, the game sees the new screen, and the simulated notch keeps its share of it.
    EXPECT_EQ(Engine::Screen::Width(), 720);
    EXPECT_EQ(Engine::Screen::Height(), 480);
    EXPECT_EQ(probe->safeArea.width, 720);
    EXPECT_EQ(probe->safeArea.y, 20);
    EXPECT_EQ(probe->safeArea.height, 430);
}

TEST_F(WindowPlatformTest, AScriptedPressIsPressedOnExactlyOneFrame)
{
    // The timeline replaces the window's pointer once per frame, in the frame's first step.
    Engine::InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.Parse("{\"t\":0.05,\"down\":true,\"x\":0.25,\"y\":0.5}\n{\"t\":0.3,\"down\":false}\n",
                               "press.jsonl", error))
        << error;
    options.maxFrames = 40;
    Engine::World world;
    Probe* probe = Open(world);
    platform.Run({&world, {&timeline}});
    ASSERT_EQ(probe->pressedFrames.size(), 1u);
    ASSERT_EQ(probe->releasedFrames.size(), 1u);
    const int64_t pressed = probe->pressedFrames[0], released = probe->releasedFrames[0];
    EXPECT_LT(pressed + 2, released);
    for (int64_t frame = pressed; frame < released; ++frame)
    {
        const Engine::PointerState& pointer = probe->pointers[static_cast<size_t>(frame - 1)];
        EXPECT_TRUE(pointer.primaryHeld) << "frame " << frame;
        EXPECT_EQ(pointer.primaryPosition, Engine::Vector2(135, 480)) << "frame " << frame;
    }
}

TEST_F(WindowPlatformTest, SafeAreaIsTheFullScreenUnlessGiven)
{
    Engine::PlatformState::SetSafeArea(Engine::ScreenRect{1, 2, 3, 4}); // left over from elsewhere
    options.maxFrames = 2;
    Engine::World world;
    Probe* probe = Open(world);
    platform.Run({&world});
    EXPECT_EQ(probe->safeArea.x, 0);
    EXPECT_EQ(probe->safeArea.y, 0);
    EXPECT_EQ(probe->safeArea.width, 540);
    EXPECT_EQ(probe->safeArea.height, 960);
}

TEST_F(WindowPlatformTest, ScreenshotThatCannotBeWrittenFailsTheRun)
{
    fs::create_directories(folder);
    options.screenshots = {{2, (folder / "missing" / "shot.png").string()}, {3, (folder / "shot.png").string()}};
    options.maxFrames = 4;
    Engine::World world;
    Probe* probe = Open(world);
    EXPECT_EQ(platform.Run({&world}), 1);
    EXPECT_EQ(probe->frames.size(), 4u);
    EXPECT_TRUE(fs::exists(folder / "shot.png"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(WindowPlatformTest, OpenRefusesWhatItCannotShow)
{
    std::string error;
    options.width = -1;
    options.height = 960;
    EXPECT_FALSE(platform.Open(options, error));
    EXPECT_NE(error.find("size"), std::string::npos) << error;

    options.width = 540;
    options.safeArea = Engine::ScreenRect{0, 0, 540, 961};
    EXPECT_FALSE(platform.Open(options, error));
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    EXPECT_FALSE(platform.IsOpen());

    options.safeArea.reset();
    EXPECT_TRUE(platform.Open(options, error)) << error;
}
} // namespace
