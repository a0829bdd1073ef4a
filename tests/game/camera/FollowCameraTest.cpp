// The follow camera: the jump to the framing, the per-frame approach with its two factors, the
// framing per game state, and following only the newest target.
#include <gtest/gtest.h>

#include "engine/scene/Time.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
const Engine::Vector3 DefaultOffset(0, 6, -10);
const Engine::Vector3 DefaultRotation(20, 0, 0);
const Engine::Vector3 ClashedOffset(3, 4, -6);
const Engine::Vector3 WinOffset(0, 3, 6);

::testing::AssertionResult Near(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-3f)
{
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Engine::Vector3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fmt::format("({}, {}, {}) is not ({}, {}, {})", actual.x, actual.y,
                                                        actual.z, expected.x, expected.y, expected.z);
}

// A world of the state machine, the cameras controller and the main camera, with the other
// services that the registry requires standing idle (no game controller creates levels).
struct CameraWorld
{
    GameWorld game;

    explicit CameraWorld(float speed, float rotationSpeed, const std::string& framings = GameWorld::DefaultFramings)
    {
        game.WriteCameraConfig(speed, rotationSpeed, framings);
        game.Write("Scenes/Camera", R"({"type":"Scene","objects":[
          {"name":"Game","components":[
            {"type":"Mediator","fields":{"stateMachine":{"ref":"stateMachine"},"camerasController":{"ref":"cameras"},
              "levelsController":{"ref":"levels"},"inputController":{"ref":"input"},"objectPooler":{"ref":"pool"}}},
            {"type":"StateMachine","id":"stateMachine"},
            {"type":"LevelsController","id":"levels"},
            {"type":"InputController","id":"input","fields":{"inputConfig":"Configs/InputConfig"}},
            {"type":"ObjectPooler","id":"pool"},
            {"type":"CamerasController","id":"cameras","fields":{"main":{"ref":"camera"}}}]},
          {"name":"Main Camera","position":[0,50,-50],"components":[
            {"type":"CameraBase","id":"camera","fields":{"cameraConfig":"Fixture/CameraConfig"}}]}]})");
        game.Start("Scenes/Camera");
        game.RunFrames(1); // the camera's first frame: default framing, subscribed to states
    }

    Engine::Transform& Target(const std::string& name, Engine::Vector3 position, Engine::Vector3 angles = {})
    {
        Engine::Transform& target = game.world->CreateObject(name)->GetTransform();
        target.SetPosition(position);
        target.SetEulerAngles(angles);
        return target;
    }
    Engine::Vector3 Position() const { return game.Camera()->CacheTransform().Position(); }
    Engine::Vector3 Angles() const { return game.Camera()->CacheTransform().EulerAngles(); }
};
} // namespace

TEST(FollowCamera, FactorsOfOneOrMoreFollowExactlyAndZeroOrLessStayAtTheJump)
{
    struct Case
    {
        float speed;
        float rotationSpeed;
        bool follows;
    };
    for (const Case& c : {Case{1, 1, true}, Case{3, 1.5f, true}, Case{0, 0, false}, Case{-2, -1, false}})
    {
        SCOPED_TRACE(fmt::format("speed {} rotation speed {}", c.speed, c.rotationSpeed));
        CameraWorld world(c.speed, c.rotationSpeed);
        Engine::Transform& target = world.Target("Target", {1, 0, 2}, {0, 30, 0});
        world.game.Camera()->FollowTo(&target);
        world.game.RunFrames(1);
        // The jump: the framing around the target, its turn added to the framing's rotation.
        const Engine::Vector3 jumpPosition = Engine::Vector3(1, 0, 2) + DefaultOffset;
        const Engine::Vector3 jumpAngles(20, 30, 0);
        ASSERT_TRUE(Near(world.Position(), jumpPosition));
        ASSERT_TRUE(Near(world.Angles(), jumpAngles));
        for (int frame = 1; frame <= 5; ++frame)
        {
            target.SetPosition(target.Position() + Engine::Vector3(0.5f, 0, 1));
            target.SetEulerAngles({0, 30.0f + 10.0f * frame, 0});
            world.game.RunFrames(1);
            EXPECT_TRUE(Near(world.Position(), c.follows ? target.Position() + DefaultOffset : jumpPosition));
            // The approach aims at the framing's rotation alone, not the target's.
            EXPECT_TRUE(Near(world.Angles(), c.follows ? DefaultRotation : jumpAngles));
        }
    }
}

TEST(FollowCamera, TheRotationStepInterpolatesPlainAngleNumbers)
{
    // From 350 toward 10 the camera turns back through 265, not across 0.
    CameraWorld world(0, 0.25f,
                      R"("defaultCameraPreferences":{"offset":[0,6,-10],"rotation":[0,10,0]},)"
                      R"("clashedCameraPreferences":{"offset":[0,6,-10],"rotation":[0,10,0]},)"
                      R"("winCameraPreferences":{"offset":[0,6,-10],"rotation":[0,10,0]})");
    Engine::Transform& target = world.Target("Target", {0, 0, 0}, {0, 340, 0});
    world.game.Camera()->FollowTo(&target);
    world.game.RunFrames(1);
    ASSERT_NEAR(world.Angles().y, 350.0f, 1e-3f);
    float expected = 350.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        world.game.RunFrames(1);
        expected += (10.0f - expected) * 0.25f;
        EXPECT_NEAR(world.Angles().y, expected, 1e-2f);
    }
    EXPECT_LT(world.Angles().y, 180.0f); // 265, 201.25, 153.4: down through 180 on its way to 10
}

TEST(FollowCamera, TheFramingSwitchesOnWaitingStartClashedAndWinOnly)
{
    CameraWorld world(1, 1);
    Engine::Transform& target = world.Target("Target", {0, 0, 0});
    world.game.Camera()->FollowTo(&target);
    world.game.RunFrames(2);
    ASSERT_TRUE(Near(world.Position(), DefaultOffset));
    const std::vector<std::pair<GameState, Engine::Vector3>> steps = {
        {GameState::Clashed, ClashedOffset},
        {GameState::Lose, ClashedOffset},
        {GameState::Initialization, ClashedOffset},
        {GameState::InProgress, ClashedOffset},
        {GameState::ReachedLevelEnd, ClashedOffset},
        {GameState::WaitingStart, DefaultOffset},
        {GameState::Win, WinOffset},
        {GameState::Lose, WinOffset},
        {GameState::WaitingStart, DefaultOffset},
    };
    for (const auto& [state, offset] : steps)
    {
        SCOPED_TRACE(ToString(state));
        world.game.Machine()->ChangeGameState(state);
        world.game.RunFrames(1);
        EXPECT_TRUE(Near(world.Position(), offset));
    }
}

TEST(FollowCamera, FollowingANewTargetEndsTheFormerFollowing)
{
    CameraWorld world(0.5f, 0.5f);
    Engine::Transform& first = world.Target("First", {0, 0, 0});
    world.game.Camera()->FollowTo(&first);
    world.game.RunFrames(3);
    // As after a win: the next character is followed while the former one still exists.
    Engine::Transform& second = world.Target("Second", {10, 0, 0}, {0, 40, 0});
    world.game.Camera()->FollowTo(&second);
    world.game.RunFrames(1);
    Engine::Vector3 position = Engine::Vector3(10, 0, 0) + DefaultOffset;
    Engine::Vector3 angles(20, 40, 0);
    ASSERT_TRUE(Near(world.Position(), position));
    ASSERT_TRUE(Near(world.Angles(), angles));
    for (int frame = 0; frame < 4; ++frame)
    {
        second.SetPosition(second.Position() + Engine::Vector3(0, 0, 2));
        first.SetPosition(first.Position() + Engine::Vector3(0, 0, -3));
        world.game.RunFrames(1);
        // One step a frame, half of the remaining way, toward the newest target only.
        position += (second.Position() + DefaultOffset - position) * 0.5f;
        angles += (DefaultRotation - angles) * 0.5f;
        EXPECT_TRUE(Near(world.Position(), position));
        EXPECT_TRUE(Near(world.Angles(), angles));
    }
}

TEST(FollowCamera, AGoneTargetLeavesTheCameraWhereItWasUntilTheNextFollow)
{
    CameraWorld world(0.5f, 0.5f);
    Engine::Transform& first = world.Target("First", {0, 0, 0});
    world.game.Camera()->FollowTo(&first);
    world.game.RunFrames(3);
    world.game.world->Destroy(&first.Owner());
    world.game.RunFrames(1);
    Engine::Vector3 resting = world.Position();
    world.game.RunFrames(5);
    EXPECT_TRUE(Near(world.Position(), resting));

    Engine::Transform& second = world.Target("Second", {4, 0, 4});
    world.game.Camera()->FollowTo(&second);
    world.game.RunFrames(1);
    EXPECT_TRUE(Near(world.Position(), Engine::Vector3(4, 0, 4) + DefaultOffset));
}

namespace
{
// A road that runs straight along +z for 40 units and then bends right, and a target riding it
// with a spline follower `percent` along it, `sideways` units right of its centre line.
struct RoadRider
{
    Engine::SplinePath* road = nullptr;
    Engine::SplineFollower* follower = nullptr;

    RoadRider(CameraWorld& world, double percent, float sideways)
    {
        Engine::SceneObject* roadObject = world.game.world->CreateObject("Road");
        road = roadObject->AddComponent<Engine::SplinePath>();
        road->SetPoints({{0, 0, 0}, {0, 0, 40}, {30, 0, 80}, {70, 0, 100}});
        Engine::SceneObject* rider = world.game.world->CreateObject("Rider");
        follower = rider->AddComponent<Engine::SplineFollower>();
        follower->SetSpline(road);
        follower->SetFollowSpeed(0);
        follower->SetMotionOffset({sideways, 0});
        follower->SetStartPosition(percent);
    }
    Engine::Transform& Target() const { return follower->GetTransform(); }
    Engine::Vector3 Ahead(float distance) const
    {
        return road->Evaluate(road->Travel(follower->Percent(), distance)).position;
    }
};

void ExpectRiderAt(const RoadRider& rider, Engine::Vector3 position)
{
    EXPECT_TRUE(Near(rider.Target().Position(), position)) << "the follower puts its object off the centre line";
}

// Where `point` lies across the camera's view: its sideways distance from the camera's middle
// plane (0: straight ahead on the screen, left or right of nothing).
float Across(CameraWorld& world, Engine::Vector3 point)
{
    Engine::Transform& camera = world.game.Camera()->CacheTransform();
    return glm::dot(point - camera.Position(), camera.Right());
}
} // namespace

TEST(FollowCamera, OnARoadTheFramingFollowsItsShareOfTheSidewaysOffset)
{
    for (float share : {1.0f, 0.5f, 0.0f})
    {
        SCOPED_TRACE(fmt::format("sideways follow {}", share));
        CameraWorld world(1, 1,
                          fmt::format(R"("defaultCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0],)"
                                      R"("sidewaysFollow":{}}},)"
                                      R"("clashedCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0]}},)"
                                      R"("winCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0]}})",
                                      share));
        RoadRider rider(world, 0.05, 2.0f); // 2 units right of the centre line
        world.game.Camera()->FollowTo(&rider.Target());
        world.game.RunFrames(3);
        Engine::SplineSample centre = rider.road->Evaluate(rider.follower->Percent());
        ExpectRiderAt(rider, centre.position + centre.right * 2.0f);
        EXPECT_TRUE(Near(world.Position(), centre.position + centre.right * (2 * share) + DefaultOffset));
        EXPECT_TRUE(Near(world.Angles(), DefaultRotation));
    }
}

TEST(FollowCamera, TheCurveLookTurnsTheFramingTowardsTheRoadAheadAroundTheFollowedObject)
{
    float across[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        float look = 0.5f * static_cast<float>(i);
        CameraWorld world(1, 1,
                          fmt::format(R"("lookAhead":25,)"
                                      R"("defaultCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0],)"
                                      R"("curveLook":{}}},)"
                                      R"("clashedCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0]}},)"
                                      R"("winCameraPreferences":{{"offset":[0,6,-10],"rotation":[20,0,0]}})",
                                      look));
        RoadRider rider(world, 0.25, 0.0f); // just before the bend
        world.game.Camera()->FollowTo(&rider.Target());
        world.game.RunFrames(3);
        across[i] = Across(world, rider.Ahead(25));
        // The followed object stays in the middle of the view whatever the turn.
        EXPECT_NEAR(Across(world, rider.Target().Position()), 0.0f, 1e-3f) << "curve look " << look;
        EXPECT_NEAR(glm::distance(world.Position(), rider.Target().Position()), glm::length(DefaultOffset), 1e-3f);
    }
    EXPECT_GT(across[0], 5.0f) << "without the look, the road ahead lies off to the right";
    EXPECT_LT(across[1], across[0]);
    EXPECT_GT(across[1], 0.0f);
    EXPECT_NEAR(across[2], 0.0f, 1e-3f) << "with the full look, it lies straight ahead";
}

TEST(FollowCamera, AShakeJoltsTheShownCameraForItsTimeAndLeavesTheFramingAsItWas)
{
    CameraWorld world(1, 1);
    Engine::Transform& target = world.Target("Target", {0, 0, 0});
    world.game.Camera()->FollowTo(&target);
    world.game.RunFrames(2);
    const Engine::Vector3 framed = DefaultOffset;
    ASSERT_TRUE(Near(world.Position(), framed));

    CameraShake strong{0.5f, 2.0f, 0.3f, 20.0f};
    world.game.Camera()->Shake(strong);
    EXPECT_TRUE(world.game.Camera()->IsShaking());
    world.game.RunFrames(1);
    // A weaker shake meanwhile does not replace the stronger one (nor make it last longer).
    world.game.Camera()->Shake(CameraShake{0.01f, 0.1f, 5.0f, 20.0f});
    float largest = 0;
    double end = Engine::Time::GameTime() + strong.seconds;
    while (Engine::Time::GameTime() + 1e-6 < end)
    {
        world.game.RunFrames(1);
        float jolt = glm::distance(world.Position(), framed);
        EXPECT_LE(jolt, strong.strength * std::sqrt(2.0f) + 1e-4f);
        largest = std::max(largest, jolt);
    }
    EXPECT_GT(largest, strong.strength * 0.3f) << "it jolted";
    world.game.RunFrames(1);
    EXPECT_FALSE(world.game.Camera()->IsShaking());
    EXPECT_TRUE(Near(world.Position(), framed, 1e-5f)) << "back on its framing, which the jolts never moved";
    EXPECT_TRUE(Near(world.Angles(), DefaultRotation, 1e-3f));
}

// A framing turned below 0 degrees (as the look into a curve to the left gives) is held: the
// camera keeps its own angle numbers rather than reading them back as 345 and turning the long
// way round towards -15 again and again.
TEST(FollowCamera, AFramingTurnedBelowZeroIsHeldWithoutSpinning)
{
    CameraWorld world(0.5f, 0.25f,
                      R"("defaultCameraPreferences":{"offset":[0,6,-10],"rotation":[20,-15,0]},)"
                      R"("clashedCameraPreferences":{"offset":[0,6,-10],"rotation":[20,-15,0]},)"
                      R"("winCameraPreferences":{"offset":[0,6,-10],"rotation":[20,-15,0]})");
    Engine::Transform& target = world.Target("Target", {0, 0, 0});
    world.game.Camera()->FollowTo(&target);
    const Engine::Vector3 framed = Engine::Math::Euler(20, -15, 0) * Engine::Math::Forward;
    for (int frame = 0; frame < 40; ++frame)
    {
        world.game.RunFrames(1);
        if (frame == 0)
            continue; // the frame before the jump
        Engine::Vector3 forward = world.game.Camera()->CacheTransform().Forward();
        EXPECT_GT(glm::dot(forward, framed), 0.9999f) << "frame " << frame;
    }
}
