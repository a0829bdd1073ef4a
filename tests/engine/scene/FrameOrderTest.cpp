#include <gtest/gtest.h>

#include "SceneTestSupport.h"

using namespace Engine;
using namespace SceneTest;

namespace
{
// Stand-ins for the parts the world drives, each noting its call in the journal.
struct JournalPlatform final : PlatformPump
{
    void PollEvents() override { Note("platform"); }
};
struct JournalPhysics final : PhysicsSystem
{
    void Simulate(float) override { Note("simulate"); }
    void DispatchContacts() override { Note("contacts"); }
    void AfterSteps() override { Note("after-steps"); }
};
struct JournalPointer final : PointerDispatcher
{
    void Dispatch(World&) override { Note("ui"); }
};
struct JournalUpdater final : FrameUpdater
{
    std::string name;
    explicit JournalUpdater(std::string name) : name(std::move(name)) {}
    void Update(float, float) override { Note(name); }
};
struct JournalRenderer final : RenderSystem
{
    void Render(World&) override { Note("render"); }
};

// Notes only its own end.
class Doomed : public Component
{
    void OnDisable() override { Note("doomed.disable"); }
    void OnDestroy() override { Note("doomed.destroy"); }
};

// In frame 1 it sets up what frame 2 shows of every step: routines waiting for the physics
// step and for the next frame (which then waits for the end of that frame), and a new object
// whose first frame is frame 2. In frame 2 it destroys the doomed object.
class Staging : public Component
{
public:
    SceneObject* doomed = nullptr;
    void OnFrame() override
    {
        if (Time::FrameCount() == 1)
        {
            StartRoutine(AfterPhysics());
            StartRoutine(AfterFrame());
            AddRecorder(*GetWorld()->CreateObject("late"), "late");
        }
        else if (Time::FrameCount() == 2)
        {
            GetWorld()->Destroy(doomed);
        }
    }
    Routine AfterPhysics()
    {
        co_await WaitForPhysicsStep{};
        Note("physics-routine");
    }
    Routine AfterFrame()
    {
        co_await WaitForFrame{};
        Note("frame-routine");
        co_await WaitForEndOfFrame{};
        Note("end-routine");
    }
};

// Starts routines of every wait kind on its first frame and notes each resumption.
class Waiter : public Component
{
public:
    static void Reflect(TypeBuilder<Waiter>& b) { b.Name("SceneTest.Waiter").Base<Component>(); }
    void OnFirstFrame() override
    {
        StartRoutine(Frames());
        StartRoutine(EndOfFrame());
        StartRoutine(Physics());
        StartRoutine(Seconds());
    }
    Routine Frames()
    {
        Note("frame-routine.start");
        co_await WaitForFrame{};
        Note("frame-routine.resumed");
    }
    Routine EndOfFrame()
    {
        co_await WaitForEndOfFrame{};
        Note("end-routine.resumed");
    }
    Routine Physics()
    {
        co_await WaitForPhysicsStep{};
        Note("physics-routine.resumed");
    }
    Routine Seconds()
    {
        co_await WaitForSeconds{0.05f};
        Note("seconds-routine.resumed");
    }
};

// Makes a new object with a recorder during its first OnFrame.
class Spawner : public Component
{
public:
    static void Reflect(TypeBuilder<Spawner>& b) { b.Name("SceneTest.Spawner").Base<Component>(); }
    void OnFrame() override
    {
        if (spawned)
            return;
        spawned = true;
        SceneObject* object = GetWorld()->CreateObject("spawned");
        AddRecorder(*object, "late");
        Note("spawned");
    }
    bool spawned = false;
};
} // namespace

// Every step of a frame leaves its mark, so swapping any two steps (or two parts of one step)
// changes the journal.
TEST(FrameOrder, OneFrameRunsItsStepsInOrder)
{
    JournalPlatform platform;
    JournalPhysics physics;
    JournalPointer pointer;
    JournalUpdater animation("animation"), tweens("tweens"), audio("audio");
    JournalRenderer renderer;
    World world;
    world.platform = &platform;
    world.physics = &physics;
    world.ui = &pointer;
    world.animation = &animation;
    world.tweens = &tweens;
    world.audio = &audio;
    world.renderer = &renderer;
    auto* staging = world.CreateObject("staging")->AddComponent<Staging>();
    staging->doomed = world.CreateObject("doomed");
    staging->doomed->AddComponent<Doomed>();
    world.RunFrame(Time::FixedDeltaTime); // frame 1: one physics step
    Journal().clear();
    world.RunFrame(Time::FixedDeltaTime); // frame 2: one physics step

    const std::vector<std::string> expected = {
        "1:platform",   // 1. before the clock moves on
        "2:late.first", // 2. first-frame hooks
        "2:late.physics",
        "2:simulate",
        "2:contacts",
        "2:physics-routine", // 3. a physics step
        "2:after-steps",     //    and what it changed taken in
        "2:ui",              // 4. the UI's pointer
        "2:late.frame",
        "2:frame-routine", // 5. frame hooks, routines
        "2:animation",
        "2:tweens",
        "2:audio",       // 6. animation, tweens, audio
        "2:render",      // 7. rendering
        "2:end-routine", // 8. end of the frame
        "2:doomed.disable",
        "2:doomed.destroy", // 9. deferred destruction
    };
    EXPECT_EQ(Journal(), expected);
}

TEST(FrameOrder, HooksAndRoutinesAcrossFrames)
{
    Journal().clear();
    World world;
    SceneObject* object = world.CreateObject("a");
    AddRecorder(*object, "a");
    object->AddComponent<Waiter>();
    // Frames of 0.025 s of game time: one physics step in each of the first three frames.
    RunFrames(world, 3, 0.025f);

    const std::vector<std::string> expected = {
        "0:a.create",
        "0:a.enable",
        // frame 1: first frame (routines run their first step inside the start call), then the
        // physics step and the routine waiting for it, the frame hooks, the end of the frame
        "1:a.first",
        "1:frame-routine.start",
        "1:a.physics",
        "1:physics-routine.resumed",
        "1:a.frame",
        "1:end-routine.resumed",
        // frame 2: a wait for one frame resumes after the next frame's hooks
        "2:a.physics",
        "2:a.frame",
        "2:frame-routine.resumed",
        // frame 3: 0.075 s of game time: the 0.05 s wait is over
        "3:a.physics",
        "3:a.frame",
        "3:seconds-routine.resumed",
    };
    EXPECT_EQ(Journal(), expected);
}

TEST(FrameOrder, ObjectsMadeDuringAFrameStartNextFrameAndDestructionIsDeferred)
{
    Journal().clear();
    World world;
    SceneObject* object = world.CreateObject("spawner");
    object->AddComponent<Spawner>();
    RunFrames(world, 2, 0.005f); // no physics step yet
    const std::vector<std::string> expected = {
        "1:late.create", "1:late.enable", "1:spawned", // created inside frame 1's OnFrame
        "2:late.first",  "2:late.frame",               // its first frame comes with the next frame
    };
    EXPECT_EQ(Journal(), expected);

    Journal().clear();
    SceneObject* late = world.FindRoot("spawned");
    ASSERT_NE(late, nullptr);
    Ref<SceneObject> handle(late);
    world.Destroy(late);
    EXPECT_TRUE(handle); // still there until the end of the frame
    world.RunFrame(0.005f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"3:late.frame", "3:late.disable", "3:late.destroy"}));
}

TEST(FrameOrder, DelayedDestructionUsesGameTime)
{
    World world;
    SceneObject* object = world.CreateObject("doomed");
    Ref<SceneObject> handle(object);
    world.Destroy(object, 0.1f);
    world.GetClock().timeScale = 0.5f;
    RunFrames(world, 10, 0.01f); // 0.05 s of game time
    EXPECT_TRUE(handle);
    RunFrames(world, 11, 0.01f);
    EXPECT_FALSE(handle);
}

TEST(FrameOrder, InactiveObjectIsCreatedWhenFirstActivated)
{
    Journal().clear();
    World world;
    SceneObject* parent = world.CreateObject("parent");
    parent->SetActive(false);
    AddRecorder(*parent, "p");
    EXPECT_TRUE(Journal().empty());
    world.RunFrame(0.005f);
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    world.RunFrame(0.005f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"1:p.create", "1:p.enable", "1:p.disable", "1:p.enable", "2:p.first",
                                                   "2:p.frame"}));
}

TEST(FrameOrder, StartupOrderPutsServicesFirst)
{
    struct Early : Recorder
    {
        int StartupOrder() const override { return -10; }
    };
    World world;
    SceneObject* object = world.CreateObject("x");
    AddRecorder(*object, "user");
    auto early = std::make_unique<Early>();
    early->label = "service";
    object->AddComponent(std::move(early));
    Journal().clear();
    world.RunFrame(0.005f);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"1:service.first", "1:user.first", "1:user.frame", "1:service.frame"}));
}

TEST(FrameOrder, CreationHooksMayMakeObjectsWhileAnObjectIsActivated)
{
    // A creation hook that makes many objects while its own object is being activated must not
    // disturb the activation of the components after it.
    struct Maker : Component
    {
        void OnCreate() override
        {
            for (int i = 0; i < 40; ++i)
                AddRecorder(*GetWorld()->CreateObject("made"), "made");
        }
    };
    Journal().clear();
    World world;
    SceneObject* object = world.CreateObject("object");
    object->SetActive(false);
    object->AddComponent(std::make_unique<Maker>());
    AddRecorder(*object, "after");
    object->SetActive(true);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "0:made.create"), 40);
    EXPECT_EQ(Journal().back(), "0:after.enable");
}

namespace
{
// A component type without frame or physics-step hooks of its own.
class Quiet : public Component
{
public:
    static void Reflect(TypeBuilder<Quiet>& b) { b.Name("SceneTest.Quiet").Base<Component>(); }
};
} // namespace

TEST(FrameOrder, HooksReachTheComponentsThatHaveThemInCreationOrderWhileOthersComeAndGo)
{
    World world;
    std::vector<Recorder*> recorders;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 200; ++i)
    {
        SceneObject* object = world.CreateObject(fmt::format("o{}", i));
        object->AddComponent<Quiet>();
        auto* recorder = object->AddComponent<Recorder>();
        recorder->label = fmt::format("r{}", i);
        object->AddComponent<Quiet>();
        recorders.push_back(recorder);
        objects.push_back(object);
    }
    RunFrames(world, 2);
    // Most go (enough for the world to squeeze its lists), then one more goes, one is disabled
    // and one comes.
    for (size_t i = 0; i < objects.size(); ++i)
        if (i % 10 != 3)
            world.Destroy(objects[i]);
    RunFrames(world, 1);
    world.Destroy(objects[23]);
    RunFrames(world, 1);
    recorders[13]->SetEnabled(false);
    SceneObject* late = world.CreateObject("late");
    late->AddComponent<Quiet>();
    late->AddComponent<Recorder>()->label = "late";
    Journal().clear();
    RunFrames(world, 3);

    std::vector<std::string> expected;
    for (int i = 3; i < 200; i += 10)
        if (i != 13 && i != 23)
            expected.push_back(fmt::format("r{}", i));
    expected.push_back("late");
    // Each frame's frame hooks, and its physics step's hooks when it has one (at most one at
    // 60 frames per second), name exactly those, in that order.
    int steps = 0;
    for (int64_t frame = world.GetClock().frameCount - 2; frame <= world.GetClock().frameCount; ++frame)
    {
        std::vector<std::string> frameHooks, stepHooks;
        std::string prefix = fmt::format("{}:", frame);
        for (const std::string& entry : Journal())
        {
            if (entry.rfind(prefix, 0) != 0)
                continue;
            std::string what = entry.substr(prefix.size());
            std::string name = what.substr(0, what.find('.'));
            if (what.ends_with(".frame"))
                frameHooks.push_back(name);
            else if (what.ends_with(".physics"))
                stepHooks.push_back(name);
        }
        EXPECT_EQ(frameHooks, expected) << "frame " << frame;
        if (!stepHooks.empty())
        {
            EXPECT_EQ(stepHooks, expected) << "frame " << frame;
            ++steps;
        }
    }
    EXPECT_GE(steps, 2);
}
