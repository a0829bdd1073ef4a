// The figures of the world's last frame: its heap allocations (this program links the counting
// allocation functions), the time of its physics steps and of the whole frame, and the number of
// live scene objects.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/base/AllocationCounter.h"

using namespace Engine;

namespace
{
// Makes `allocations` heap allocations in each frame hook and keeps them, so that none can be
// left out by the compiler.
class Allocating : public Component
{
public:
    Allocating() { kept.reserve(1000); }
    int allocations = 0;
    std::vector<std::unique_ptr<int>> kept;
    void OnFrame() override
    {
        for (int i = 0; i < allocations; ++i)
            kept.push_back(std::make_unique<int>(i));
    }
};

// A physics step that takes a known real time.
struct SlowPhysics final : PhysicsSystem
{
    std::chrono::milliseconds step{3};
    void Simulate(float) override { std::this_thread::sleep_for(step); }
    void DispatchContacts() override {}
};

// Allocations the test makes outside any frame are kept here, where they outlive the test body:
// an allocation whose pointer never escapes may be left out by the compiler altogether.
std::unique_ptr<std::vector<int>> between;
std::unique_ptr<double> counted;
std::unique_ptr<double> uncounted;
} // namespace

TEST(FrameStatistics, CountTheFramesAllocationsAndNothingElse)
{
    ASSERT_TRUE(AllocationCounter::Counting());
    World world;
    Allocating* allocating = world.CreateObject("allocating")->AddComponent<Allocating>();
    for (int i = 0; i < 3; ++i)
        world.RunFrame(1.0f / 60.0f);
    const int64_t quiet = world.LastFrame().allocations;
    allocating->allocations = 7;
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(world.LastFrame().allocations - quiet, 7);
    allocating->allocations = 0;
    // Allocations between frames are not the frame's.
    between = std::make_unique<std::vector<int>>(100);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(world.LastFrame().allocations, quiet);

    // Switched off (a benchmark's set-up), nothing is counted; an observer hears of each one.
    static std::vector<size_t> heard;
    heard.reserve(16); // before the observer: its own growth would be heard
    AllocationCounter::SetObserver([](size_t size) { heard.push_back(size); });
    uint64_t before = AllocationCounter::Total();
    counted = std::make_unique<double>(1.0);
    AllocationCounter::SetEnabled(false);
    uncounted = std::make_unique<double>(2.0);
    AllocationCounter::SetEnabled(true);
    AllocationCounter::SetObserver(nullptr);
    EXPECT_EQ(AllocationCounter::Total() - before, 1u);
    EXPECT_EQ(heard, std::vector<size_t>{sizeof(double)});
}

TEST(FrameStatistics, TimeThePhysicsStepsAndTheFrame)
{
    World world;
    SlowPhysics physics;
    world.physics = &physics;
    EXPECT_EQ(world.LastFrame().physicsStepSeconds, 0.0);

    world.RunFrame(0.045f); // two steps of 0.02 s are owed
    EXPECT_EQ(world.LastFrame().physicsSteps, 2);
    EXPECT_GE(world.LastFrame().physicsStepSeconds, 0.003);
    EXPECT_GE(world.LastFrame().frameSeconds, 2 * 0.003);

    // A frame without a step keeps the time of the last step there was.
    physics.step = std::chrono::milliseconds(0);
    world.RunFrame(0.001f);
    EXPECT_EQ(world.LastFrame().physicsSteps, 0);
    EXPECT_GE(world.LastFrame().physicsStepSeconds, 0.003);
    world.physics = nullptr;
}

TEST(FrameStatistics, CountTheLiveSceneObjects)
{
    World world;
    EXPECT_EQ(world.ObjectCount(), 0u);
    SceneObject* parent = world.CreateObject("parent");
    world.CreateObject("child", &parent->GetTransform());
    world.CreateObject("grandchild", &parent->Children()[0]->GetTransform());
    SceneObject* inactive = world.CreateObject("inactive");
    inactive->SetActive(false); // inactive objects are live too
    EXPECT_EQ(world.ObjectCount(), 4u);
    // An object on its way out no longer counts, with everything below it.
    world.Destroy(parent);
    EXPECT_EQ(world.ObjectCount(), 1u);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(world.ObjectCount(), 1u);
}
