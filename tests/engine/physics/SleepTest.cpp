// Bodies at rest fall asleep, stay put and keep their contacts, and wake for whatever would move
// them: their own motion set by code, and what they rest on or touch moved, changed or taken away.
#include "PhysicsFixture.h"

namespace PhysicsTest
{
// ---- falling asleep -----------------------------------------------------------------------

TEST_F(PhysicsFixture, ABodyAtRestFallsAsleepStaysPutAndKeepsItsOneContact)
{
    Ground();
    SceneObject* box = Box("Box", {0, 3, 0}, {1, 1, 1});
    Body(box);
    ContactLog* log = Log(box);
    Seconds(1.0f);
    EXPECT_EQ(physics.SleepingBodies(), 0); // it has only just landed

    Seconds(1.5f);
    EXPECT_EQ(physics.SleepingBodies(), 1);
    Vector3 resting = box->GetTransform().Position();
    Quaternion turned = box->GetTransform().Rotation();
    EXPECT_NEAR(resting.y, 0.5f, 0.03f);
    Seconds(2.0f);
    EXPECT_EQ(box->GetTransform().Position(), resting);
    EXPECT_EQ(box->GetTransform().Rotation(), turned);
    EXPECT_EQ(box->GetComponent<Rigidbody>()->Velocity(), Vector3(0.0f));
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsFixture, AKinematicBodyAsleepStillStopsWhatRunsIntoItAndPushesWhenMoved)
{
    Ground();
    SceneObject* wall = Box("Wall", {4, 1, 0}, {0.6f, 2, 4});
    Rigidbody* wallBody = Body(wall, false);
    wallBody->SetKinematic(true);
    SceneObject* box = Box("Box", {6, 0.5f, 0}, {1, 1, 1});
    Body(box);
    Seconds(1.5f);
    EXPECT_EQ(physics.SleepingBodies(), 2); // the wall and the box beside it

    SceneObject* ball = Ball("Ball", {0, 1, 0}, 0.25f);
    Rigidbody* ballBody = Body(ball, false);
    ContactLog* log = Log(ball);
    ballBody->SetVelocity({10, 0, 0});
    Seconds(1.0f);
    EXPECT_LT(ball->GetTransform().Position().x, 3.7f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Wall"});

    // Moved by code, the wall pushes the sleeping box along.
    for (int step = 1; step <= 50; ++step)
    {
        wallBody->MovePosition({4 + 0.06f * static_cast<float>(step), 1, 0});
        Steps(1);
    }
    EXPECT_GT(box->GetTransform().Position().x, 6.5f);
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsFixture, AKinematicBodyAsleepInTheAirFallsOnceTurnedDynamic)
{
    Ground();
    SceneObject* part = Box("Part", {0, 3, 0}, {1, 1, 1});
    Rigidbody* body = Body(part);
    body->SetKinematic(true);
    Log(part); // a contact hook keeps its collider taking part, as a wall's loose part's does
    Seconds(1.0f);
    ASSERT_EQ(physics.SleepingBodies(), 1);

    body->SetKinematic(false);
    Seconds(1.5f);
    EXPECT_NEAR(part->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(errors, 0);
}

// ---- waking -------------------------------------------------------------------------------

// A box asleep on a box asleep on the ground, and a ball that can be rolled into the upper one.
struct Stack
{
    SceneObject* ground;
    SceneObject* lower;
    SceneObject* upper;
    Rigidbody* upperBody;
    SceneObject* ball;
};

struct WakeCase
{
    const char* name;
    void (*wake)(Stack& stack, PhysicsWorld& physics);
    // Where the upper box is a second later: it has moved as the change makes it.
    bool (*moved)(Vector3 upper);
};
inline void PrintTo(const WakeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Waking : public PhysicsFixture, public ::testing::WithParamInterface<WakeCase>
{
};

TEST_P(Waking, ASleepingBodyMovesAgainWhenSomethingWouldMoveIt)
{
    Stack stack{};
    stack.ground = Ground();
    stack.lower = Box("Lower", {0, 0.5f, 0}, {1, 1, 1});
    Body(stack.lower);
    stack.upper = Box("Upper", {0, 1.5f, 0}, {1, 1, 1});
    stack.upperBody = Body(stack.upper);
    stack.ball = Ball("Ball", {-6, 0.5f, 0}, 0.25f);
    stack.ball->SetActive(false);
    Body(stack.ball);
    Seconds(1.5f);
    ASSERT_EQ(physics.SleepingBodies(), 2);
    Vector3 before = stack.upper->GetTransform().Position();
    ASSERT_NEAR(before.y, 1.5f, 0.03f);

    GetParam().wake(stack, physics);
    Seconds(1.0f);
    Vector3 after = stack.upper->GetTransform().Position();
    EXPECT_TRUE(GetParam().moved(after)) << after.x << ", " << after.y << ", " << after.z;
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Waking,
    ::testing::Values(WakeCase{"VelocitySet",
                               [](Stack& s, PhysicsWorld&) {
                                   s.upperBody->SetVelocity({3, 0, 0});
                               },
                               [](Vector3 at) { return at.x > 0.8f; }},
                      WakeCase{"ForceGiven",
                               [](Stack& s, PhysicsWorld&) {
                                   s.upperBody->AddForce({150, 0, 0});
                               },
                               [](Vector3 at) { return at.x > 0.8f; }},
                      WakeCase{"ImpulseGiven",
                               [](Stack& s, PhysicsWorld&) {
                                   s.upperBody->AddForce({3, 0, 0}, ForceMode::Impulse);
                               },
                               [](Vector3 at) { return at.x > 0.8f; }},
                      // Put higher up by code: it falls back onto the lower box.
                      WakeCase{"PlacedByCode",
                               [](Stack& s, PhysicsWorld&) {
                                   s.upper->GetTransform().SetPosition({0, 4, 0});
                               },
                               [](Vector3 at) { return std::abs(at.y - 1.5f) < 0.05f; }},
                      WakeCase{"MovePosition",
                               [](Stack& s, PhysicsWorld&) {
                                   s.upperBody->MovePosition({0, 4, 0});
                               },
                               [](Vector3 at) { return std::abs(at.y - 1.5f) < 0.05f; }},
                      WakeCase{"GravityChanged",
                               [](Stack&, PhysicsWorld& physics) {
                                   physics.SetGravity({0, 9.81f, 0});
                               },
                               [](Vector3 at) { return at.y > 3.0f; }},
                      // What it rests on is taken away, one way or another: both boxes fall.
                      WakeCase{"LowerDestroyed", [](Stack& s, PhysicsWorld&) { Object::Destroy(s.lower); },
                               [](Vector3 at) { return std::abs(at.y - 0.5f) < 0.05f; }},
                      WakeCase{"LowerInactive", [](Stack& s, PhysicsWorld&) { s.lower->SetActive(false); },
                               [](Vector3 at) { return std::abs(at.y - 0.5f) < 0.05f; }},
                      WakeCase{"LowerColliderOff",
                               [](Stack& s, PhysicsWorld&) { s.lower->GetComponent<BoxCollider>()->SetEnabled(false); },
                               [](Vector3 at) { return std::abs(at.y - 0.5f) < 0.05f; }},
                      WakeCase{"LowerMadeSmaller",
                               [](Stack& s, PhysicsWorld&) {
                                   s.lower->GetComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
                               },
                               [](Vector3 at) { return std::abs(at.y - 1.0f) < 0.05f; }},
                      WakeCase{"GroundMoved",
                               [](Stack& s, PhysicsWorld&) {
                                   s.ground->GetTransform().SetPosition({0, -2.5f, 0});
                               },
                               [](Vector3 at) { return std::abs(at.y + 0.5f) < 0.05f; }},
                      WakeCase{"GroundColliderOff",
                               [](Stack& s, PhysicsWorld&)
                               { s.ground->GetComponent<BoxCollider>()->SetEnabled(false); },
                               [](Vector3 at) { return at.y < -1.0f; }},
                      // An awake body runs into it: it is pushed off the lower box.
                      WakeCase{"HitByABody",
                               [](Stack& s, PhysicsWorld&)
                               {
                                   s.ball->GetTransform().SetPosition({-6, 1.5f, 0});
                                   s.ball->SetActive(true);
                                   s.ball->GetComponent<Rigidbody>()->SetUseGravity(false);
                                   s.ball->GetComponent<Rigidbody>()->SetMass(20);
                                   s.ball->GetComponent<Rigidbody>()->SetVelocity({12, 0, 0});
                               },
                               [](Vector3 at) { return at.x > 1.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- parking within one frame -------------------------------------------------------------

TEST_F(PhysicsFixture, ABodyDisabledAndEnabledBeforeTheNextStepStillRestsAndTouchesAgain)
{
    Ground();
    SceneObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* body = Body(box);
    ContactLog* log = Log(box);
    Seconds(1.0f);
    ASSERT_EQ(log->collisions.size(), 1u);
    for (int round = 0; round < 3; ++round)
    {
        body->SetEnabled(false);
        body->SetEnabled(true);
        Seconds(0.5f);
        EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f) << round;
    }
    // Disabled for a step (parked, then set aside from the library's lists) and back.
    body->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(physics.SimulatedBodies(), 0);
    body->SetEnabled(true);
    Seconds(0.5f);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(physics.SimulatedBodies(), 1);
    EXPECT_EQ(log->collisions.size(), 2u); // its contact began again once it was back
    EXPECT_EQ(errors, 0);
}
} // namespace PhysicsTest
