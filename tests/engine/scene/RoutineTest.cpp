#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/base/Log.h"

using namespace Engine;
using namespace SceneTest;

namespace
{
class Ticker : public Component
{
public:
    static void Reflect(TypeBuilder<Ticker>& b) { b.Name("SceneTest.Ticker").Base<Component>(); }
    int ticks = 0;
    bool started = false;
    Routine Tick(float every)
    {
        started = true;
        for (;;)
        {
            co_await WaitForSeconds{every};
            ++ticks;
        }
    }
    // Like Tick, noting how late each wait's step came and the world's frame at each.
    std::vector<float> lateness;
    std::vector<int64_t> frames;
    Routine TickLate(float every)
    {
        for (;;)
        {
            lateness.push_back(co_await WaitForSeconds{every});
            frames.push_back(Time::FrameCount());
        }
    }
    Routine StopSelf()
    {
        ++ticks;
        StopAllRoutines(); // stopping the running routine ends it when this step returns
        ++ticks;
        co_await WaitForFrame{};
        ticks = 100; // never reached
    }
};

// Notes its name when its wait ends, and may then destroy an object.
class Waiter : public Component
{
public:
    static void Reflect(TypeBuilder<Waiter>& b) { b.Name("SceneTest.Waiter").Base<Component>(); }
    std::vector<std::string>* log = nullptr;
    Routine Wait(float seconds, std::string name, SceneObject* destroys)
    {
        co_await WaitForSeconds{seconds};
        log->push_back(name);
        if (destroys)
            GetWorld()->Destroy(destroys);
    }
};

struct Fixture
{
    World world;
    SceneObject* object = world.CreateObject("ticker");
    Ticker* ticker = object->AddComponent<Ticker>();
};
} // namespace

TEST(Routines, FirstStepRunsInsideStart)
{
    Fixture f;
    f.ticker->StartRoutine(f.ticker->Tick(1.0f));
    EXPECT_TRUE(f.ticker->started);
    EXPECT_EQ(f.ticker->ticks, 0);
}

TEST(Routines, WaitsFollowScaledGameTime)
{
    struct Case
    {
        float timeScale;
        int frames; // of 0.1 s real time
        int ticks;  // of a 1 s wait
    };
    const Case cases[] = {{1.0f, 25, 2}, {0.1f, 25, 0}, {0.1f, 100, 1}, {0.0f, 100, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " frames " << c.frames);
        Fixture f;
        Time::SetTimeScale(c.timeScale);
        f.ticker->StartRoutine(f.ticker->Tick(1.0f));
        RunFrames(f.world, c.frames, 0.1f);
        EXPECT_EQ(f.ticker->ticks, c.ticks);
    }
}

// A wait that falls due in the middle of a frame lets the next one begin from its due moment:
// the same number of steps in the same game time at any frame rate, several in a frame longer
// than the wait, each told how late the frame's end came on it.
TEST(Routines, SecondsWaitsKeepTheRestOfTheFrame)
{
    for (int fps : {60, 30, 20, 10, 4})
    {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        Fixture f;
        f.ticker->StartRoutine(f.ticker->TickLate(0.11f));
        const float frame = 1.0f / static_cast<float>(fps);
        RunFrames(f.world, 10 * fps, frame);
        EXPECT_EQ(f.ticker->lateness.size(), 90u); // 10 s / 0.11 s
        for (size_t i = 0; i < f.ticker->lateness.size(); ++i)
        {
            // Step i fell due at 0.11 (i + 1) s; its frame ends at frames[i] / fps.
            const double late = static_cast<double>(f.ticker->frames[i]) * frame - 0.11 * static_cast<double>(i + 1);
            EXPECT_NEAR(f.ticker->lateness[i], late, 1e-4) << "step " << i;
            EXPECT_GE(f.ticker->lateness[i], 0.0f);
            EXPECT_LT(f.ticker->lateness[i], frame);
        }
    }

    // A wait of zero seconds still takes a frame, in a step that came late as in any other.
    Fixture f;
    f.ticker->StartRoutine(f.ticker->Tick(0.0f));
    RunFrames(f.world, 5, 0.25f);
    EXPECT_EQ(f.ticker->ticks, 5);
}

// Waits begun in the steps of a long frame take their turn by due moment with the others, and
// a destruction delayed from such a step counts from its moment too.
TEST(Routines, WaitsBegunInALongFrameResumeByDueMomentAmongTheOthers)
{
    World world;
    std::vector<std::string> log;
    SceneObject* object = world.CreateObject("waiters");
    auto* a = object->AddComponent<Waiter>();
    auto* b = object->AddComponent<Waiter>();
    a->log = b->log = &log;
    auto every = [&log](float seconds, std::string name) -> Routine
    {
        for (int i = 1;; ++i)
        {
            co_await WaitForSeconds{seconds};
            log.push_back(fmt::format("{} {}", name, i));
        }
    };
    a->StartRoutine(every(0.3f, "a"));
    b->StartRoutine(every(0.25f, "b"));
    world.RunFrame(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b 1", "a 1", "b 2", "a 2", "b 3", "a 3", "b 4"}));

    // Due at 1.3, destroyed 0.2 s later, at 1.5: in the frame that ends at 1.5, not the next.
    Ref<SceneObject> doomed = world.CreateObject("doomed");
    auto destroyLater = [&world, &doomed](Waiter*) -> Routine
    {
        co_await WaitForSeconds{0.3f};
        world.Destroy(doomed.Get(), 0.2f);
    };
    a->StopAllRoutines();
    b->StopAllRoutines();
    a->StartRoutine(destroyLater(a));
    world.RunFrame(0.25f);
    EXPECT_TRUE(doomed);
    world.RunFrame(0.25f);
    EXPECT_FALSE(doomed);
}

TEST(Routines, StopOneStopAllAndEndWithTheObject)
{
    Fixture f;
    RoutineHandle first = f.ticker->StartRoutine(f.ticker->Tick(0.1f));
    f.ticker->StartRoutine(f.ticker->Tick(0.1f));
    RunFrames(f.world, 1, 0.1f);
    EXPECT_EQ(f.ticker->ticks, 2); // both ran once
    f.ticker->StopRoutine(first);
    f.ticker->StopRoutine(first); // a second stop is harmless
    RunFrames(f.world, 1, 0.1f);
    EXPECT_EQ(f.ticker->ticks, 3);
    f.ticker->StopAllRoutines();
    RunFrames(f.world, 3, 0.1f);
    EXPECT_EQ(f.ticker->ticks, 3);
    EXPECT_EQ(f.world.Routines().RunningCount(), 0u);

    f.ticker->StartRoutine(f.ticker->Tick(0.1f));
    f.object->SetActive(false); // deactivation ends them
    EXPECT_EQ(f.world.Routines().RunningCount(), 0u);
    f.object->SetActive(true);
    f.ticker->StartRoutine(f.ticker->Tick(0.1f));
    f.world.Destroy(f.object);
    f.world.RunFrame(0.1f);
    EXPECT_EQ(f.world.Routines().RunningCount(), 0u);
}

TEST(Routines, StoppingAllOfAComponentsRoutinesLeavesEveryOtherOnesRunning)
{
    World world;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 4; ++i)
    {
        tickers.push_back(world.CreateObject("ticker")->AddComponent<Ticker>());
        for (int j = 0; j < 3; ++j)
            tickers.back()->StartRoutine(tickers.back()->Tick(0.1f));
    }
    RunFrames(world, 1, 0.1f);
    // Stopped in an order that takes routines from the start, the middle and the end of the
    // scheduler's slots, and one again while it has none.
    for (int stopped : {1, 3, 0, 1})
        tickers[static_cast<size_t>(stopped)]->StopAllRoutines();
    // Slots freed by the stops go to new routines of a stopped component and of a running one.
    tickers[3]->StartRoutine(tickers[3]->Tick(0.1f));
    tickers[2]->StartRoutine(tickers[2]->Tick(0.1f));
    RunFrames(world, 2, 0.1f);
    EXPECT_EQ(tickers[0]->ticks, 3);
    EXPECT_EQ(tickers[1]->ticks, 3);
    EXPECT_EQ(tickers[2]->ticks, 3 + 2 * 3 + 2);
    EXPECT_EQ(tickers[3]->ticks, 3 + 2);
    EXPECT_EQ(world.Routines().RunningCount(), 5u);

    // One stopped by its handle from the middle of its component's routines; its slot goes to
    // another component's routine before the rest of the first component's are stopped. Each
    // component's routines then tick, or not, as their own stops say.
    Ticker* fifth = world.CreateObject("ticker")->AddComponent<Ticker>();
    fifth->StartRoutine(fifth->Tick(0.1f));
    RoutineHandle middle = fifth->StartRoutine(fifth->Tick(0.1f));
    fifth->StartRoutine(fifth->Tick(0.1f));
    fifth->StopRoutine(middle);
    tickers[2]->StartRoutine(tickers[2]->Tick(0.1f));
    fifth->StopAllRoutines();
    tickers.push_back(fifth);
    auto ticksOf = [&tickers]
    {
        std::vector<int> ticks;
        for (Ticker* ticker : tickers)
            ticks.push_back(ticker->ticks);
        return ticks;
    };
    auto ticksAfterAFrame = [&]
    {
        std::vector<int> before = ticksOf();
        RunFrames(world, 1, 0.1f);
        std::vector<int> after = ticksOf();
        for (size_t i = 0; i < after.size(); ++i)
            after[i] -= before[i];
        return after;
    };
    EXPECT_EQ(ticksAfterAFrame(), (std::vector<int>{0, 0, 5, 1, 0}));
    tickers[2]->StopAllRoutines();
    EXPECT_EQ(ticksAfterAFrame(), (std::vector<int>{0, 0, 0, 1, 0}));
    tickers[3]->StopAllRoutines();
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST(Routines, ARoutineThatStopsItselfEndsAfterItsStep)
{
    Fixture f;
    f.ticker->StartRoutine(f.ticker->StopSelf());
    EXPECT_EQ(f.ticker->ticks, 2);
    RunFrames(f.world, 3);
    EXPECT_EQ(f.ticker->ticks, 2);
    EXPECT_EQ(f.world.Routines().RunningCount(), 0u);
}

TEST(Routines, InactiveObjectStartsNothing)
{
    Fixture f;
    f.object->SetActive(false);
    Debug::SetConsoleOutput(false);
    RoutineHandle handle = f.ticker->StartRoutine(f.ticker->Tick(0.1f));
    Debug::SetConsoleOutput(true);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(f.ticker->started);
}

// All waits below begin in one frame and fall due in the same later frame (60 frames a second).
TEST(Routines, WaitsDueInOneFrameResumeByDueTimeThenInTheOrderTheyBegan)
{
    World world;
    RunFrames(world, 1);
    std::vector<std::string> log;
    SceneObject* first = world.CreateObject("first");
    SceneObject* second = world.CreateObject("second");
    auto* a = first->AddComponent<Waiter>();
    auto* b = second->AddComponent<Waiter>();
    a->log = b->log = &log;
    a->StartRoutine(a->Wait(0.515f, "a 0.515", nullptr));
    b->StartRoutine(b->Wait(0.512f, "b 0.512", nullptr));
    a->StartRoutine(a->Wait(0.51f, "a 0.51", nullptr));
    b->StartRoutine(b->Wait(0.51f, "b 0.51", nullptr));
    RunFrames(world, 31);
    EXPECT_EQ(log, (std::vector<std::string>{"a 0.51", "b 0.51", "b 0.512", "a 0.515"}));

    // The one due first destroys the other's object: the later wait of that object, due in the
    // same frame, never resumes (its object is on its way out).
    log.clear();
    a->StartRoutine(a->Wait(0.515f, "drop", nullptr));
    b->StartRoutine(b->Wait(0.51f, "lose", first));
    RunFrames(world, 31);
    EXPECT_EQ(log, (std::vector<std::string>{"lose"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}
