// The game's pause: a paused world passes no game time and runs only what runs while paused,
// without touching the time scale, and goes on after a resume without a jump.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Systems.h"

namespace
{
using namespace SceneTest;
using Engine::Time;

// Counts what the world gives it: frames, physics steps and ticks of a routine every 0.1 s.
class Counter : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Counter>& b) { b.Name("PauseTest.Counter").Base<Engine::Component>(); }
    int frames = 0, steps = 0, ticks = 0, firsts = 0;
    bool whilePaused = false;
    bool RunsWhilePaused() const override { return whilePaused; }
    void OnFirstFrame() override
    {
        ++firsts;
        if (!whilePaused)
            StartRoutine(Tick());
    }
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { ++steps; }
    Engine::Routine Tick()
    {
        for (;;)
        {
            co_await Engine::WaitForSeconds{0.1f};
            ++ticks;
        }
    }
};

struct CountingUpdater final : Engine::FrameUpdater
{
    int updates = 0;
    void Update(float, float) override { ++updates; }
};

TEST(Pause, APausedWorldHoldsGameTimeAndRunsOnlyWhatRunsWhilePaused)
{
    Engine::World world;
    CountingUpdater tweens, audio;
    world.tweens = &tweens;
    world.audio = &audio;
    auto* game = world.CreateObject("Game")->AddComponent<Counter>();
    auto* menu = world.CreateObject("Menu")->AddComponent<Counter>();
    menu->whilePaused = true;
    Time::SetTimeScale(0.5f);
    RunFrames(world, 30, 0.02f); // 0.3 s of game time at half speed
    const double heldAt = Time::GameTime();
    const int frames = game->frames, steps = game->steps, ticks = game->ticks;
    ASSERT_GT(steps, 0);
    ASSERT_GT(ticks, 0);

    world.SetGamePaused(true);
    world.RunFrame(0.02f); // the frame that was running when the pause came: one ordinary frame
    world.RunFrame(0.02f);
    const double pausedAt = Time::GameTime();
    const int ticksAtPause = game->ticks;
    RunFrames(world, 100, 0.02f); // two seconds of real time
    EXPECT_DOUBLE_EQ(Time::GameTime(), pausedAt);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "the pause leaves the time scale alone";
    EXPECT_NEAR(Time::UnscaledTime(), 0.02 * 132, 1e-4);
    EXPECT_LE(game->frames, frames + 2);
    EXPECT_LE(game->steps, steps + 2);
    EXPECT_EQ(game->ticks, ticksAtPause) << "routines wait";
    int pausedFrames = game->frames, pausedSteps = game->steps, pausedTicks = game->ticks;
    EXPECT_EQ(menu->frames, 132) << "what runs while paused keeps its frames";
    EXPECT_EQ(audio.updates, 132) << "audio runs in every frame";
    EXPECT_LT(tweens.updates, 132);

    // A component enabled while paused waits for its first frame, unless it runs while paused.
    auto* late = world.CreateObject("Late")->AddComponent<Counter>();
    auto* lateMenu = world.CreateObject("LateMenu")->AddComponent<Counter>();
    lateMenu->whilePaused = true;
    RunFrames(world, 2, 0.02f);
    EXPECT_EQ(late->firsts, 0);
    EXPECT_EQ(lateMenu->firsts, 1);

    world.SetGamePaused(false);
    world.RunFrame(0.02f);
    EXPECT_NEAR(Time::GameTime() - pausedAt, 0.01, 1e-6) << "one frame at half speed, no jump";
    EXPECT_EQ(game->frames, pausedFrames + 1);
    EXPECT_LE(game->steps - pausedSteps, 1);
    EXPECT_LE(game->ticks, pausedTicks + 1) << "at most the tick due in this frame";
    EXPECT_EQ(late->firsts, 1);
    RunFrames(world, 20, 0.02f); // 0.2 s of game time: the routine ticks again
    EXPECT_GE(game->ticks, pausedTicks + 2);
    Time::SetTimeScale(1);
    EXPECT_NEAR(heldAt, 0.3, 1e-4);
}
} // namespace
