// The headless backend and the run every backend shares: the pointer of each frame from pointer
// sources, the fixed frame time, run limits, the end of a run and the storage.
#include "engine/backends/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/InputTimeline.h"
#include "engine/platform/PlatformState.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/PlatformFixture.h"

namespace
{
using PlatformTests::Probe;
namespace fs = std::filesystem;

// A pointer source that notes what it was fed and moves the pointer it was given to the right.
class Shifter : public Engine::PointerSource
{
public:
    std::vector<Engine::PointerFeed> feeds;
    void Feed(Engine::PointerFeed& feed) override
    {
        feeds.push_back(feed);
        feed.pointer.primaryPosition.x += 1;
    }
};

class NullPlatformTest : public PlatformTests::PlatformFixture<Engine::NullPlatform>
{
protected:
    NullPlatformTest() : PlatformFixture("breakwall_null_platform") {}
};

TEST_F(NullPlatformTest, AScriptedPressIsPressedOnExactlyOneFrameAndSourcesApplyInOrder)
{
    Engine::InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.Parse("{\"t\":0.05,\"down\":true,\"x\":0.25,\"y\":0.5}\n{\"t\":0.3,\"down\":false}\n",
                               "press.jsonl", error))
        << error;
    Shifter shifter;
    options.maxFrames = 30;
    Engine::World world;
    Probe* probe = Open(world);
    EXPECT_EQ(platform.Run({&world, {&timeline, &shifter}}), 0);

    // An event is applied in the first frame that starts at or after its time: 3 frames of
    // 1/60 s have passed when frame 4 starts, 18 when frame 19 does.
    EXPECT_EQ(probe->pressedFrames, std::vector<int64_t>{4});
    EXPECT_EQ(probe->releasedFrames, std::vector<int64_t>{19});
    ASSERT_EQ(probe->pointers.size(), 30u);
    for (int64_t frame = 4; frame < 19; ++frame)
        EXPECT_TRUE(probe->pointers[frame - 1].primaryHeld) << "frame " << frame;
    // The second source got the timeline's pointer and had the last word.
    EXPECT_EQ(probe->pointers[5].primaryPosition, Engine::Vector2(271, 960));
    ASSERT_EQ(shifter.feeds.size(), 30u);
    EXPECT_EQ(shifter.feeds[3].frame, 4);
    EXPECT_NEAR(shifter.feeds[3].time, 3.0 / 60.0, 1e-6);
    EXPECT_EQ(shifter.feeds[3].screenWidth, Engine::NullPlatform::DefaultWidth);
    EXPECT_EQ(shifter.feeds[3].screenHeight, Engine::NullPlatform::DefaultHeight);
    EXPECT_TRUE(shifter.feeds[3].pointer.primaryHeld);
}

TEST_F(NullPlatformTest, FramesRunOneAtATimeUntilALimitAndTheEndPausesAndSaves)
{
    struct Case
    {
        int64_t maxFrames;
        double maxSeconds;
        int frameRate;
        int64_t framesRun;
    };
    // Seconds count the fixed frame time, 1 / the target frame rate.
    const Case cases[] = {{5, -1, 60, 5}, {-1, 0.5, 60, 30}, {-1, 0.5, 30, 15}};
    for (const Case& c : cases)
    {
        options.maxFrames = c.maxFrames;
        options.maxSeconds = c.maxSeconds;
        Engine::Application::SetTargetFrameRate(c.frameRate);
        Engine::World world;
        Probe* probe = Open(world);
        platform.BeginRun({&world});
        EXPECT_EQ(world.platform, &platform);
        int64_t calls = 0;
        while (!platform.RunIsOver())
        {
            bool more = platform.RunOneFrame();
            EXPECT_EQ(more, ++calls < c.framesRun);
        }
        EXPECT_EQ(platform.EndRun(), 0);
        EXPECT_EQ(calls, c.framesRun);
        EXPECT_EQ(world.GetClock().frameCount, c.framesRun);
        EXPECT_NEAR(world.GetClock().unscaledTime, static_cast<double>(c.framesRun) / c.frameRate, 1e-5);

        // The end: one pause, after the last frame; the store holds what the pause hook wrote;
        // the world is let go of.
        ASSERT_EQ(probe->pauses.size(), 1u);
        EXPECT_EQ(probe->pauses[0], std::make_pair(true, c.framesRun));
        EXPECT_TRUE(Engine::Application::IsPaused());
        EXPECT_EQ(world.platform, nullptr);
        std::ifstream store(folder / "preferences.json");
        std::string text((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("paused at 1"), std::string::npos) << text;
        platform.Close();
    }
}

// A scripted pause reaches the pause hooks in the first step of its frame, as a minimised window
// does (the hook sees the frame before's number), and saves the store; the end of the run pauses
// only when the application is not in the background already.
TEST_F(NullPlatformTest, ScriptedPausesReachThePauseHooksAndTheEndPausesOnce)
{
    struct Case
    {
        const char* script;
        std::vector<std::pair<bool, int64_t>> pauses;
    };
    const Case cases[] = {
        {"{\"t\":0.105,\"pause\":true}\n{\"t\":0.205,\"pause\":false}\n", {{true, 7}, {false, 13}, {true, 30}}},
        {"{\"t\":0.105,\"pause\":true}\n", {{true, 7}}},
        // A pause and a resume due in the same frame both come, in order.
        {"{\"t\":0.101,\"pause\":true}\n{\"t\":0.102,\"pause\":false}\n", {{true, 7}, {false, 7}, {true, 30}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        Engine::InputTimeline timeline;
        std::string error;
        ASSERT_TRUE(timeline.Parse(c.script, "pause.jsonl", error)) << error;
        options.maxFrames = 30;
        Engine::World world;
        Probe* probe = Open(world);
        EXPECT_EQ(platform.Run({&world, {&timeline}}), 0);
        EXPECT_EQ(probe->pauses, c.pauses);
        std::ifstream store(folder / "preferences.json");
        std::string text((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
        // What the last pause hook wrote was saved.
        EXPECT_NE(text.find("paused at " + std::to_string(c.pauses.size())), std::string::npos) << text;
        platform.Close();
        fs::remove_all(folder);
    }
}

TEST_F(NullPlatformTest, AQuitFromTheGameEndsTheRunAfterThatFrame)
{
    class Quitter : public Engine::Component
    {
        void OnFrame() override
        {
            if (Engine::Time::FrameCount() == 3)
                Engine::Application::Quit();
        }
    };
    options.maxFrames = 100;
    Engine::World world;
    Open(world);
    world.CreateObject("Quitter")->AddComponent(std::make_unique<Quitter>());
    EXPECT_EQ(platform.Run({&world}), 0);
    EXPECT_EQ(platform.FramesRun(), 3);
    Engine::PlatformState::ResetQuit();
}

TEST_F(NullPlatformTest, ARunWithoutAWorldIsOverAtOnce)
{
    options.maxFrames = -1; // nothing else would end it
    std::string error;
    ASSERT_TRUE(platform.Open(options, error)) << error;
    EXPECT_EQ(platform.Run({}), 0);
    EXPECT_EQ(platform.FramesRun(), 0);
}

TEST_F(NullPlatformTest, OpenRefusesWhatItCannotDo)
{
    struct Case
    {
        const char* what;
        Engine::PlatformOptions options;
        const char* message;
    };
    Engine::PlatformOptions shot, notch, size;
    shot.screenshots = {{1, "shot.png"}};
    notch.safeArea = Engine::ScreenRect{0, 0, 1080, 1921};
    size.width = 100;
    const Case cases[] = {
        {"a screenshot", shot, "draws nothing"},
        {"a safe area beyond the screen", notch, "does not fit the screen of 1080x1920"},
        {"a width without a height", size, "must be above 0"},
    };
    for (const Case& c : cases)
    {
        Engine::PlatformOptions given = c.options;
        given.dataDir = folder.string();
        std::string error;
        EXPECT_FALSE(platform.Open(given, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(platform.IsOpen()) << c.what;
        EXPECT_EQ(Engine::Screen::SafeArea().height, static_cast<float>(Engine::Screen::Height())) << c.what;
    }
}

TEST_F(NullPlatformTest, SourcesCanDecideTheFrameTimeTheScreenAndPausesAsADeviceWould)
{
    // Stands in for a replay: its own frame times, a screen change before frame 4, the
    // application to the background before frame 3 and back before frame 5.
    class Script : public Engine::PointerSource, public Engine::FrameTimeSource
    {
    public:
        float FrameSeconds(int64_t frame, float deviceSeconds) override
        {
            EXPECT_FLOAT_EQ(deviceSeconds, 1.0f / 60.0f);
            return 0.01f * static_cast<float>(frame);
        }
        void Feed(Engine::PointerFeed& feed) override
        {
            if (feed.frame == 3)
                feed.backgroundChanges.push_back(true);
            if (feed.frame == 4)
                std::tie(feed.screenWidth, feed.screenHeight) = std::make_pair(800, 600);
            if (feed.frame == 5)
                feed.backgroundChanges.push_back(false);
        }
    };
    Script script;
    Shifter watcher; // sees what the script left, as a recorder would
    options.maxFrames = 6;
    Engine::World world;
    Probe* probe = Open(world);
    Engine::PlatformRun run{&world, {&script, &watcher}};
    run.frameTimes = &script;
    run.startsInBackground = false;
    EXPECT_EQ(platform.Run(run), 0);

    EXPECT_NEAR(world.GetClock().unscaledTime, 0.01 * (1 + 2 + 3 + 4 + 5 + 6), 1e-6);
    ASSERT_EQ(watcher.feeds.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(watcher.feeds[i].frameSeconds, 0.01f * static_cast<float>(i + 1));
    EXPECT_EQ(watcher.feeds[2].backgroundChanges, std::vector<bool>{true});
    EXPECT_EQ(watcher.feeds[4].backgroundChanges, std::vector<bool>{false});
    EXPECT_TRUE(watcher.feeds[3].backgroundChanges.empty());
    EXPECT_EQ(watcher.feeds[3].screenWidth, 800);
    EXPECT_EQ(Engine::Screen::Width(), 800);
    EXPECT_EQ(Engine::Screen::Height(), 600);
    // The pause hooks ran in the first step of frames 3 and 5 (the clock still counts the frame
    // before), then at the end of the run.
    const std::vector<std::pair<bool, int64_t>> pauses{{true, 2}, {false, 4}, {true, 6}};
    EXPECT_EQ(probe->pauses, pauses);
}

TEST_F(NullPlatformTest, DeviceChangesOfThePauseReachTheNextFramesSources)
{
    // A device that goes to the background between frames 2 and 3 and comes back within the
    // same poll of frame 5; and a run that starts where a recording says it stood.
    class FlickeringPlatform final : public Engine::Platform
    {
    public:
        ~FlickeringPlatform() override { Close(); }
        void GoToBackground() { ChangePaused(true); }
        void ComeBack() { ChangePaused(false); }

    protected:
        bool OpenDevice(std::string&) override
        {
            SetScreenSize(100, 100);
            return true;
        }
        void CloseDevice() override {}
        std::string DefaultDataFolder(std::string& error) override
        {
            error = "none";
            return {};
        }
        std::pair<int, int> DefaultScreenSize() const override { return {100, 100}; }
        void PollDevice(Engine::PointerState&) override
        {
            if (FramesRun() == 4)
            {
                ChangePaused(true);
                ChangePaused(false);
            }
        }
        float NextFrameSeconds() override { return 0.02f; }
    };
    FlickeringPlatform device;
    std::string error;
    ASSERT_TRUE(device.Open(options, error)) << error;
    Engine::World world;
    Probe* probe = world.CreateObject("Probe")->AddComponent<Probe>();
    Shifter watcher;
    Engine::PlatformRun run{&world, {&watcher}};
    run.startsInBackground = true;
    device.BeginRun(run);
    EXPECT_TRUE(Engine::Application::IsPaused());
    EXPECT_TRUE(probe->pauses.empty()); // nothing changed for the world
    device.ComeBack();
    device.RunOneFrame();
    device.RunOneFrame();
    device.GoToBackground();
    device.ComeBack();
    for (int i = 0; i < 3; ++i)
        device.RunOneFrame();
    device.EndRun();

    ASSERT_EQ(watcher.feeds.size(), 5u);
    EXPECT_EQ(watcher.feeds[0].backgroundChanges, std::vector<bool>{false});
    EXPECT_TRUE(watcher.feeds[1].backgroundChanges.empty());
    EXPECT_EQ(watcher.feeds[2].backgroundChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE(watcher.feeds[3].backgroundChanges.empty());
    EXPECT_EQ(watcher.feeds[4].backgroundChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->pauses.size(), 6u); // and the end of the run
}
} // namespace
