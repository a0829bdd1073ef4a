// The follower with a rigid body: the body is carried along and its contacts follow the path.
#include <gtest/gtest.h>

#include "SplineTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"

using namespace Engine;
using namespace SplineTest;

namespace
{
class GateCounter : public Component
{
public:
    static void Reflect(TypeBuilder<GateCounter>& b) { b.Name("SplineTest.GateCounter").Base<Component>(); }
    void OnTriggerBegin(Collider&) override { ++entries; }
    int entries = 0;
};
} // namespace

TEST(SplineFollowerBody, AKinematicBodyIsCarriedAlongAndMeetsTriggersOnThePath)
{
    World world;
    PhysicsWorld physics;
    world.physics = &physics;

    auto* path = world.CreateObject("Road")->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 0}, {0, 0, 60}});

    SceneObject* gate = world.CreateObject("Gate");
    gate->GetTransform().SetPosition({0, 0, 20});
    auto* gateBox = gate->AddComponent<BoxCollider>();
    gateBox->SetSize({6, 6, 1});
    gateBox->SetTrigger(true);
    auto* counter = gate->AddComponent<GateCounter>();

    SceneObject* runner = world.CreateObject("Runner");
    auto* body = runner->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    runner->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    auto* follower = runner->AddComponent<SplineFollower>();
    follower->SetSpline(path);
    follower->SetFollowSpeed(10.0f);

    for (int frame = 0; frame < 150; ++frame) // 2.5 s: past the gate at z = 20
        world.RunFrame(1.0f / 60.0f);
    world.physics = nullptr;

    EXPECT_EQ(counter->entries, 1);
    EXPECT_NEAR(runner->GetTransform().Position().z, 25.0f, 1e-2f);
    // The body follows within the motion of one physics step.
    EXPECT_NEAR(body->Position().z, runner->GetTransform().Position().z, 10.0f * Time::FixedDeltaTime + 1e-3f);
}

TEST(SplineFollowerBody, ADynamicBodyStaysOnThePathUnderGravity)
{
    World world;
    PhysicsWorld physics;
    world.physics = &physics;

    auto* path = world.CreateObject("Road")->AddComponent<SplinePath>();
    path->SetPoints({{0, 1, 0}, {0, 1, 100}});
    SceneObject* runner = world.CreateObject("Runner");
    auto* body = runner->AddComponent<Rigidbody>();
    runner->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    auto* follower = runner->AddComponent<SplineFollower>();
    follower->SetSpline(path);
    follower->SetFollowSpeed(5.0f);

    for (int frame = 0; frame < 180; ++frame) // 3 s of falling, were it not followed
    {
        world.RunFrame(1.0f / 60.0f);
        if (frame >= 2) // the body is where the simulation put it at the last step
        {
            ASSERT_NEAR(body->Position().y, 1.0f, 0.01f) << "frame " << frame;
        }
    }
    world.physics = nullptr;
    EXPECT_NEAR(runner->GetTransform().Position().y, 1.0f, 1e-4f);
}
