// The follow camera: the jump to the framing, the per-frame approach with its two factors, the
// framing per game state, and following only the newest target.
#include <gtest/gtest.h>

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
