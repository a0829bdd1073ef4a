// Contract of SplineFollower: speed along the arc, the end of the path, offsets and its event.
#include <gtest/gtest.h>

#include <cmath>

#include "SplineTestSupport.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineTypes.h"

using namespace Engine;
using namespace SplineTest;

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;

class SplineFollowerTest : public testing::Test
{
protected:
    SplineFollowerTest()
    {
        SceneObject* road = world.CreateObject("Road");
        road->GetTransform().SetPosition({2, 0, 5});
        path = road->AddComponent<SplinePath>();
        path->SetPoints(CurvedRoad());

        character = world.CreateObject("Character");
        follower = character->AddComponent<SplineFollower>();
        follower->SetSpline(path);
        motionSubscription = follower->AfterMotionCallback().Subscribe(this, &SplineFollowerTest::CountMotion);
    }

    void CountMotion() { ++motions; }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.RunFrame(FrameTime);
    }
    Transform& Placed() { return character->GetTransform(); }

    World world;
    SplinePath* path = nullptr;
    SceneObject* character = nullptr;
    SplineFollower* follower = nullptr;
    int motions = 0;
    Subscription motionSubscription;
};
} // namespace

TEST_F(SplineFollowerTest, SetStartPositionPlacesTheObjectAtOnceWithinThePath)
{
    struct Case
    {
        double requested, placed;
        bool warns;
    };
    // A start computed as offset / length of a path of no length comes out as NaN or infinity.
    const Case cases[] = {
        {0.25, 0.25, false}, {1.0, 1.0, false}, {1.5, 1.0, true}, {-0.1, 0.0, true}, {std::nan(""), 0.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        LogCounter warnings(LogType::Warning);
        motions = 0;
        follower->SetStartPosition(c.requested);
        EXPECT_EQ(follower->StartPosition(), c.placed);
        EXPECT_EQ(follower->Percent(), c.placed);
        EXPECT_EQ(motions, 1);
        EXPECT_EQ(warnings.messages.size(), c.warns ? 1u : 0u);
        ExpectNear(Placed().Position(), path->Evaluate(c.placed).position, 1e-4f);
        ExpectSameRotation(Placed().Rotation(), path->Evaluate(c.placed).rotation);
    }
}

TEST_F(SplineFollowerTest, CoversSpeedTimesTimeAlongTheCurveOncePerFrame)
{
    const float speed = 12.0f;
    const int frames = 300; // 5 s, within the path's length
    follower->SetStartPosition(0.1);
    motions = 0;
    follower->SetFollowSpeed(speed);
    Run(frames);

    float covered = path->DistanceAt(follower->Percent()) - path->DistanceAt(0.1);
    EXPECT_NEAR(covered, speed * FrameTime * frames, 1e-2f);
    EXPECT_EQ(motions, frames);
    ExpectNear(Placed().Position(), path->Evaluate(follower->Percent()).position, 1e-4f);
}

TEST_F(SplineFollowerTest, StopsAtTheEndOfThePathAndStaysThere)
{
    follower->SetFollowSpeed(path->Length()); // the whole path in one second
    Run(90);
    EXPECT_EQ(follower->Percent(), 1.0);
    ExpectNear(Placed().Position(), path->Evaluate(1.0).position, 1e-4f);

    follower->SetFollowSpeed(-path->Length() * 2.0f); // and back past the start
    Run(45);
    EXPECT_EQ(follower->Percent(), 0.0);
}

TEST_F(SplineFollowerTest, AppliesSidewaysUpAndRotationOffsetsRelativeToThePath)
{
    struct Case
    {
        const char* name;
        Vector2 offset;
        Vector3 rotationOffset;
    };
    const Case cases[] = {
        {"centre", {0, 0}, {0, 0, 0}},   {"sideways", {-2.5f, 0}, {0, 0, 0}}, {"up", {0, 1.5f}, {0, 0, 0}},
        {"lean", {1, 0.5f}, {0, 25, 0}}, {"all axes", {0, 0}, {10, -40, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        follower->SetMotionOffset(c.offset);
        follower->SetMotionRotationOffset(c.rotationOffset);
        follower->SetFollowSpeed(0.0f); // standing still still applies the offsets
        follower->SetStartPosition(0.4);
        Run(1);

        SplineSample sample = path->Evaluate(0.4);
        ExpectNear(Placed().Position(), sample.position + sample.right * c.offset.x + sample.up * c.offset.y, 1e-4f);
        ExpectSameRotation(Placed().Rotation(), sample.rotation * Math::Euler(c.rotationOffset));
        EXPECT_EQ(follower->MotionOffset(), c.offset);
        EXPECT_EQ(follower->MotionRotationOffset(), c.rotationOffset);
    }
}

TEST_F(SplineFollowerTest, FollowOffHoldsTheObjectStillAndRaisesNothing)
{
    follower->SetStartPosition(0.2);
    follower->SetFollowSpeed(10.0f);
    follower->SetFollow(false);
    Placed().SetPosition({100, 100, 100}); // moved by someone else: the follower leaves it
    motions = 0;
    Run(30);
    EXPECT_EQ(follower->Percent(), 0.2);
    ExpectNear(Placed().Position(), {100, 100, 100}, 0.0f);
    EXPECT_EQ(motions, 0);

    follower->SetFollow(true);
    Run(1);
    EXPECT_GT(follower->Percent(), 0.2);
    EXPECT_EQ(motions, 1);
}

TEST_F(SplineFollowerTest, MovesByScaledGameTime)
{
    follower->SetStartPosition(0.3);
    follower->SetFollowSpeed(20.0f);
    Time::SetTimeScale(0.0f);
    Run(10);
    EXPECT_EQ(follower->Percent(), 0.3);
    Time::SetTimeScale(0.5f);
    Run(60);
    EXPECT_NEAR(path->DistanceAt(follower->Percent()) - path->DistanceAt(0.3), 10.0f, 1e-2f);
}

TEST_F(SplineFollowerTest, WithoutAPathItWarnsOnceAndStays)
{
    LogCounter warnings(LogType::Warning);
    follower->SetSpline(nullptr);
    follower->SetFollowSpeed(5.0f);
    Run(5);
    EXPECT_EQ(motions, 0);
    EXPECT_EQ(warnings.messages.size(), 1u);
}

TEST_F(SplineFollowerTest, ACopiedTemplateFollowsItsOwnCopyOfThePath)
{
    RegisterSplineTypes();
    SceneObject* level = world.CreateObject("Level");
    SceneObject* road = world.CreateObject("Road", &level->GetTransform());
    road->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 40}});
    SceneObject* runner = world.CreateObject("Runner", &level->GetTransform());
    auto* original = runner->AddComponent<SplineFollower>();
    original->SetSpline(road->GetComponent<SplinePath>());
    original->SetFollowSpeed(4.0f);
    original->SetMotionOffset({1, 0});

    SceneObject* copy = world.Instantiate(*level, Vector3(50, 0, 0), Math::Identity());
    auto* copied = copy->FindChild("Runner")->GetComponent<SplineFollower>();
    ASSERT_NE(copied->Spline(), nullptr);
    EXPECT_EQ(copied->Spline(), copy->FindChild("Road")->GetComponent<SplinePath>());
    EXPECT_EQ(copied->FollowSpeed(), 4.0f);
    Run(60);
    ExpectNear(copy->FindChild("Runner")->GetTransform().Position(), {51, 0, 4}, 1e-3f);
}
