// Rigid bodies: falling and landing, forces, fast bodies, kinematic bodies, frozen rotation and
// bodies added at run time.
#include "PhysicsFixture.h"

namespace PhysicsTest
{
namespace
{
float AngleDegrees(const Quaternion& rotation)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(rotation.w))));
}
} // namespace

// ---- falling and landing ------------------------------------------------------------------

struct LandingCase
{
    const char* name;
    // Adds the collider(s) to the falling body's object.
    void (*shape)(SceneObject& body, World& world);
    float restHeight; // of the body's object above the ground's top
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const LandingCase& c, std::ostream* out)
{
    *out << c.name;
}

class Landing : public PhysicsFixture, public ::testing::WithParamInterface<LandingCase>
{
};

TEST_P(Landing, ADynamicBodyFallsAndRestsOnAStaticBox)
{
    SceneObject* ground = Ground();
    ContactLog* groundLog = Log(ground);
    SceneObject* falling = Object("Body", {0, 3, 0});
    GetParam().shape(*falling, world);
    Rigidbody* body = Body(falling);
    ContactLog* log = Log(falling);

    Seconds(3.0f);

    EXPECT_NEAR(falling->GetTransform().Position().y, GetParam().restHeight, 0.03f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
    // Resting for seconds is one contact, seen from both sides.
    ASSERT_EQ(log->collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(groundLog->collisions, std::vector<std::string>{"Body"});
    EXPECT_NEAR(log->last[0].normal.y, 1.0f, 1e-3f);
    EXPECT_LT(log->last[0].relativeVelocity.y, -5.0f); // it came down at about 7 units per second
    EXPECT_GT(groundLog->last[0].relativeVelocity.y, 5.0f);
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Landing,
    ::testing::Values(LandingCase{"Box", [](SceneObject& o, World&) { o.AddComponent<BoxCollider>(); }, 0.5f},
                      LandingCase{"Sphere",
                                  [](SceneObject& o, World&) { o.AddComponent<SphereCollider>()->SetRadius(0.25f); },
                                  0.25f},
                      // Lying along X it rests on its side, at its radius.
                      LandingCase{"CapsuleAlongX",
                                  [](SceneObject& o, World&)
                                  {
                                      auto* capsule = o.AddComponent<CapsuleCollider>();
                                      capsule->SetRadius(0.25f);
                                      capsule->SetHeight(2.0f);
                                      capsule->SetDirection(0);
                                  },
                                  0.25f},
                      LandingCase{"BoxWithCentre",
                                  [](SceneObject& o, World&) {
                                      o.AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
                                  },
                                  -0.5f},
                      LandingCase{"ScaledBox",
                                  [](SceneObject& o, World&)
                                  {
                                      o.GetTransform().SetLocalScale({1, 3, 1});
                                      o.AddComponent<BoxCollider>();
                                  },
                                  1.5f},
                      // The collider of a child without a body of its own is a shape of the parent's body.
                      LandingCase{"BoxOnChild",
                                  [](SceneObject& o, World& world)
                                  {
                                      SceneObject* child = world.CreateObject("Child", &o.GetTransform());
                                      child->GetTransform().SetLocalPosition({0, -1, 0});
                                      child->AddComponent<BoxCollider>();
                                  },
                                  1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, GravityIsTheWorldsUnlessABodyTurnsItOff)
{
    Rigidbody* falling = Body(Box("Falling", {0, 0, 0}, {1, 1, 1}));
    Rigidbody* floating = Body(Box("Floating", {0, 5, 0}, {1, 1, 1}), false);
    Steps(1);
    physics.SetGravity({2, 0, 0});
    falling->SetVelocity({0, 0, 0});
    Seconds(1.0f);
    EXPECT_NEAR(falling->Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(falling->Velocity().y, 0.0f, 1e-5f);
    EXPECT_EQ(floating->Velocity(), Vector3(0.0f));
    EXPECT_EQ(physics.Gravity(), Vector3(2, 0, 0));
}

// ---- forces -------------------------------------------------------------------------------

struct ForceCase
{
    ForceMode mode;
    float atOnce;    // velocity along x right after the call
    float afterStep; // after the next physics step, and every step after it
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const ForceCase& c, std::ostream* out)
{
    *out << static_cast<int>(c.mode);
}

class Forces : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase>
{
};

TEST_P(Forces, ActForOneStepOrAtOnce)
{
    SceneObject* object = Box("Body", {0, 5, 0}, {1, 1, 1});
    Rigidbody* body = Body(object, false);
    body->SetMass(2.0f);
    Steps(1);

    body->AddForce({10, 0, 0}, GetParam().mode);
    EXPECT_NEAR(body->Velocity().x, GetParam().atOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, GetParam().afterStep, 1e-5f);
    Steps(5);
    EXPECT_NEAR(body->Velocity().x, GetParam().afterStep, 1e-5f);
}

// A force of 10 on a mass of 2 for one step of 0.02 s gives 0.1; an acceleration of 10, 0.2.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.0f, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 0.0f, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f, 10.0f}));

// ---- fast bodies --------------------------------------------------------------------------

class FastBody : public PhysicsFixture, public ::testing::WithParamInterface<CollisionDetectionMode>
{
};

TEST_P(FastBody, AtTwoHundredUnitsPerSecondMeetsAThinWallOnlyWhenContinuous)
{
    Box("Wall", {10.05f, 0, 0}, {0.1f, 4, 4});
    SceneObject* bullet = Ball("Bullet", {0, 0, 0}, 0.1f);
    Rigidbody* body = Body(bullet, false);
    body->SetFreezeRotation(true);
    body->SetCollisionDetectionMode(GetParam());
    ContactLog* log = Log(bullet);
    body->SetVelocity({200, 0, 0});

    Steps(10); // 4 units per step: no step ends inside the wall

    bool continuous = GetParam() == CollisionDetectionMode::Continuous;
    float x = bullet->GetTransform().Position().x;
    if (continuous)
    {
        EXPECT_LT(x, 10.0f);
        EXPECT_EQ(log->collisions, std::vector<std::string>{"Wall"});
    }
    else
    {
        EXPECT_GT(x, 10.1f); // passed through: what the continuous mode is for
        EXPECT_TRUE(log->collisions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FastBody,
                         ::testing::Values(CollisionDetectionMode::Continuous, CollisionDetectionMode::Discrete));

// ---- kinematic bodies ---------------------------------------------------------------------

TEST_F(PhysicsFixture, TheKinematicFlagSwitchesAtRunTime)
{
    SceneObject* object = Box("Body", {0, 5, 0}, {1, 1, 1});
    Rigidbody* body = Body(object);
    body->SetKinematic(true);
    Seconds(0.5f);
    EXPECT_EQ(object->GetTransform().Position(), Vector3(0, 5, 0)); // gravity does not move it

    body->MovePosition({1, 5, 0});
    Steps(1);
    EXPECT_EQ(object->GetTransform().Position(), Vector3(1, 5, 0));
    EXPECT_NEAR(body->Velocity().x, 50.0f, 0.01f); // one unit in one step

    body->SetKinematic(false);
    Seconds(0.5f);
    float fallen = object->GetTransform().Position().y;
    EXPECT_LT(fallen, 4.0f);

    body->SetKinematic(true);
    Seconds(0.5f);
    EXPECT_NEAR(object->GetTransform().Position().y, fallen, 1e-4f);
}

class KinematicPush : public PhysicsFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KinematicPush, AKinematicBodyMovedByMovePositionPushesADynamicOne)
{
    bool transformToo = GetParam(); // as a path follower does: the transform, and the body
    SceneObject* paddle = Box("Paddle", {-2, 0, 0}, {1, 2, 2});
    Rigidbody* paddleBody = Body(paddle);
    paddleBody->SetKinematic(true);
    SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* ballBody = Body(ball, false);
    ContactLog* log = Log(ball);

    for (int i = 1; i <= 30; ++i)
    {
        Vector3 target(-2.0f + 0.1f * static_cast<float>(i), 0, 0);
        if (transformToo)
            paddle->GetTransform().SetPosition(target);
        paddleBody->MovePosition(target);
        Steps(1);
    }

    EXPECT_NEAR(paddleBody->Velocity().x, 5.0f, 1e-3f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Paddle"});
    EXPECT_GE(ball->GetTransform().Position().x, paddle->GetTransform().Position().x + 0.99f);
    EXPECT_GT(ballBody->Velocity().x, 4.9f); // carried along at the paddle's speed
}

INSTANTIATE_TEST_SUITE_P(TransformToo, KinematicPush, ::testing::Bool());

TEST_F(PhysicsFixture, AKinematicBodyWithNothingToDoSitsOutUntilItHasAPartToPlay)
{
    Ground();
    // A loose part of a standing wall: kinematic, its collider off.
    SceneObject* part = Box("Part", {0, 2, 0}, {1, 1, 1});
    BoxCollider* collider = part->GetComponent<BoxCollider>();
    Rigidbody* body = Body(part);
    body->SetKinematic(true);
    collider->SetEnabled(false);
    ContactLog* log = Log(part);
    // A kinematic body without colliders that code moves, and one that carries a trigger.
    SceneObject* mover = Object("Mover", {5, 0, 0});
    Rigidbody* moverBody = Body(mover);
    moverBody->SetKinematic(true);
    SceneObject* sensor = Ball("Sensor", {-5, 0, 0});
    sensor->GetComponent<SphereCollider>()->SetTrigger(true);
    Body(sensor)->SetKinematic(true);
    Steps(2);
    EXPECT_EQ(physics.SimulatedBodies(), 1); // the sensor only

    moverBody->MovePosition({6, 0, 0});
    EXPECT_EQ(mover->GetTransform().Position(), Vector3(5, 0, 0)); // it moves during the step
    Steps(1);
    EXPECT_EQ(mover->GetTransform().Position(), Vector3(6, 0, 0));
    EXPECT_NEAR(moverBody->Velocity().x, 50.0f, 0.01f);
    EXPECT_EQ(physics.SimulatedBodies(), 2);

    // Moved while it sits out, then the burst: it comes in where its transform is, and the force
    // given in the same call counts.
    part->GetTransform().SetPosition({1, 2, 0});
    body->SetKinematic(false);
    collider->SetEnabled(true);
    body->AddForce({0, 0, 100});
    Steps(1);
    EXPECT_EQ(physics.SimulatedBodies(), 3);
    EXPECT_NEAR(body->Velocity().z, 2.0f, 1e-3f); // 100 × 0.02 s / 1 unit of mass
    EXPECT_NEAR(part->GetTransform().Position().x, 1.0f, 1e-4f);
    Seconds(2.0f);
    EXPECT_NEAR(part->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});

    // Kinematic with its collider off again: it stays where it lies and sits out.
    Vector3 lying = part->GetTransform().Position();
    body->SetKinematic(true);
    collider->SetEnabled(false);
    Seconds(0.5f);
    EXPECT_EQ(part->GetTransform().Position(), lying);
    EXPECT_EQ(physics.SimulatedBodies(), 2);
    EXPECT_EQ(errors, 0);
}

namespace
{
// Turns a waiting part physical when its object is hit, as a wall bursts on a bullet's contact.
class BurstsOnHit : public Component
{
public:
    Rigidbody* part = nullptr;
    bool hit = false;
    void OnCollisionBegin(const Collision&) override
    {
        hit = true;
        part->SetKinematic(false);
        part->Owner().GetComponent<BoxCollider>()->SetEnabled(true);
    }
};
} // namespace

TEST_F(PhysicsFixture, WhatAStepsHooksChangeIsTakenInAfterTheStepsOfTheFrame)
{
    Ground();
    SceneObject* part = Box("Part", {3, 2, 0}, {1, 1, 1});
    Rigidbody* partBody = Body(part);
    partBody->SetKinematic(true);
    part->GetComponent<BoxCollider>()->SetEnabled(false);
    SceneObject* ball = Ball("Ball", {0, 0.6f, 0}, 0.5f);
    Body(ball);
    auto* bursts = ball->AddComponent<BurstsOnHit>();
    bursts->part = partBody;
    // The ball lands in a frame's step; the part is in the simulation once that frame is over,
    // before any further step.
    for (int frame = 0; frame < 20 && !bursts->hit; ++frame)
        Steps(1);
    ASSERT_TRUE(bursts->hit);
    EXPECT_EQ(physics.SimulatedBodies(), 2);
    EXPECT_EQ(part->GetTransform().Position(), Vector3(3, 2, 0));
    // Changed outside any step, in a frame too short for one: taken in at that frame's end too.
    SceneObject* other = Box("Other", {-3, 2, 0}, {1, 1, 1});
    Body(other);
    world.RunFrame(Time::FixedDeltaTime * 0.25f);
    EXPECT_EQ(physics.SimulatedBodies(), 3);
    Seconds(1.5f);
    EXPECT_NEAR(part->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(other->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(errors, 0);
}

// ---- colliders below their body -----------------------------------------------------------

// A small box two levels below a kinematic body, under parents that move, turn (about the
// vertical, so its top stays level) and scale unevenly, with its centre off its object: the
// body's shape holds it where its transform puts that centre, also after the chain changes.
TEST_F(PhysicsFixture, AColliderBelowItsBodySitsWhereItsParentsPutItsCentre)
{
    SceneObject* holder = Object("Holder", {0, 1, 0});
    Rigidbody* body = Body(holder, false);
    body->SetKinematic(true);
    SceneObject* arm = Object("Arm", {0, 0, 0}, &holder->GetTransform());
    SceneObject* hand = Box("Hand", {1, 0, 0}, {0.2f, 0.2f, 0.2f}, &arm->GetTransform());
    hand->GetComponent<BoxCollider>()->SetCenter({0.5f, 0, 0.25f});
    struct Chain
    {
        Vector3 holderScale, armPosition, armTurn, armScale, handTurn;
    };
    const Chain chains[] = {
        {{1, 1, 1}, {2, 0, 0}, {0, 90, 0}, {2, 1, 1}, {0, 0, 0}},
        {{1, 1, 1}, {-1, 0.5f, 2}, {0, -30, 0}, {1, 1, 3}, {0, 45, 0}},
        {{1.5f, 1, 2}, {0.5f, 0, -1}, {0, 120, 0}, {3, 1, 0.5f}, {0, -60, 0}},
    };
    for (const Chain& chain : chains)
    {
        holder->GetTransform().SetLocalScale(chain.holderScale);
        arm->GetTransform().SetLocalPosition(chain.armPosition);
        arm->GetTransform().SetLocalRotation(Math::Euler(chain.armTurn));
        arm->GetTransform().SetLocalScale(chain.armScale);
        hand->GetTransform().SetLocalRotation(Math::Euler(chain.handTurn));
        Steps(1);
        Vector3 centre = hand->GetTransform().TransformPoint({0.5f, 0, 0.25f});
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(centre + Vector3(0, 5, 0), {0, -1, 0}, 10, hit)) << chain.armTurn.y;
        EXPECT_EQ(hit.collider, hand->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, centre.y + 0.1f, 0.015f); // the library's margin around a small box
        // Half a unit to a side is off the box, whatever the scales make of its 0.2 units.
        for (Vector3 side : {Vector3(0.5f, 0, 0), Vector3(-0.5f, 0, 0), Vector3(0, 0, 0.5f), Vector3(0, 0, -0.5f)})
            EXPECT_FALSE(physics.Raycast(centre + side + Vector3(0, 5, 0), {0, -1, 0}, 10, hit));
    }
    EXPECT_EQ(errors, 0);
}

// ---- frozen rotation ----------------------------------------------------------------------

class GlancingHit : public PhysicsFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GlancingHit, TurnsTheBodyUnlessItsRotationIsFrozen)
{
    bool frozen = GetParam();
    // The block's lower edge catches the moving box's upper corner.
    Box("Block", {3, 0.8f, 0}, {1, 1, 1});
    SceneObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    Rigidbody* body = Body(box, false);
    body->SetFreezeRotation(frozen);
    body->SetVelocity({10, 0, 0});

    Seconds(0.5f);

    float turned = AngleDegrees(box->GetTransform().Rotation());
    if (frozen)
    {
        EXPECT_LT(turned, 0.01f);
        EXPECT_EQ(body->AngularVelocity(), Vector3(0.0f));
    }
    else
    {
        EXPECT_GT(turned, 1.0f); // the hit does turn a free body
    }
}

INSTANTIATE_TEST_SUITE_P(Freeze, GlancingHit, ::testing::Bool());

// ---- rigid bodies added at run time -------------------------------------------------------

TEST_F(PhysicsFixture, AddingARigidBodyMakesAStaticColliderFall)
{
    Ground();
    SceneObject* part = Box("Part", {0, 3, 0}, {1, 1, 1});
    ContactLog* log = Log(part);
    Seconds(0.5f);
    EXPECT_EQ(part->GetTransform().Position().y, 3.0f);

    Rigidbody* body = Body(part);
    EXPECT_EQ(part->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    Seconds(2.0f);

    EXPECT_NEAR(part->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});
}

TEST_F(PhysicsFixture, AColliderTakenOffABodyAndGivenItsOwnFalls)
{
    // A weapon in a hand is a shape of the character's body until it is re-parented and given
    // a body of its own.
    Ground();
    SceneObject* character = Object("Character", {0, 3, 0});
    Rigidbody* characterBody = Body(character);
    characterBody->SetKinematic(true);
    SceneObject* hand = Object("Hand", {1, 3, 0}, &character->GetTransform());
    SceneObject* weapon = Box("Weapon", {1, 3, 0}, {0.5f, 0.5f, 0.5f}, &hand->GetTransform());
    Seconds(0.2f);
    auto* collider = weapon->GetComponent<BoxCollider>();
    EXPECT_EQ(collider->AttachedRigidbody(), characterBody);

    weapon->GetTransform().SetParent(nullptr);
    Seconds(0.2f);
    EXPECT_EQ(weapon->GetTransform().Position(), Vector3(1, 3, 0)); // static now: it stays
    Rigidbody* weaponBody = Body(weapon);
    Seconds(2.0f);

    EXPECT_EQ(collider->AttachedRigidbody(), weaponBody);
    EXPECT_NEAR(weapon->GetTransform().Position().y, 0.25f, 0.03f);
    EXPECT_EQ(character->GetTransform().Position(), Vector3(0, 3, 0));
}
TEST_F(PhysicsFixture, APartGivenItsOwnBodyLeavesItsParentsBodyAndBreaksAway)
{
    // A wall whose part is first a shape of the wall's body, then a kinematic body of its own
    // without a collider, then, once the wall stops colliding, a dynamic body pushed for a step.
    Ground();
    SceneObject* wall = Box("Wall", {0, 1.5f, 0}, {2, 3, 0.5f});
    Rigidbody* wallBody = Body(wall);
    wallBody->SetKinematic(true);
    SceneObject* part = Box("Part", {2, 1, 0}, {1, 1, 0.5f}, &wall->GetTransform());
    RaycastHit hit;
    auto probe = [&](float x) { return physics.Raycast({x, 10, 0}, {0, -1, 0}, 20, hit) ? hit.collider : nullptr; };
    EXPECT_EQ(probe(2), part->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, wallBody);

    Rigidbody* partBody = Body(part);
    partBody->SetKinematic(true);
    part->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(probe(2)->Owner().Name(), "Ground");
    Seconds(0.2f);
    EXPECT_EQ(part->GetTransform().Position(), Vector3(2, 1, 0));

    wallBody->SetDetectCollisions(false);
    EXPECT_EQ(probe(0)->Owner().Name(), "Ground");
    partBody->SetKinematic(false);
    part->GetComponent<BoxCollider>()->SetEnabled(true);
    partBody->AddForce({500, 0, 0}); // 10 units per second for a mass of 1
    Steps(1);
    EXPECT_NEAR(partBody->Velocity().x, 10.0f, 0.01f);
    Seconds(2.0f);

    float height = part->GetTransform().Position().y; // resting on the ground, on whichever face
    EXPECT_TRUE(height > 0.2f && height < 0.55f) << height;
    EXPECT_GT(part->GetTransform().Position().x, 4.0f);
    EXPECT_EQ(wall->GetTransform().Position(), Vector3(0, 1.5f, 0));
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsFixture, ManyBodiesGoingInOneFrameLeaveTheOthersTouching)
{
    Ground();
    auto BoxX = [](int i) { return -18.0f + 1.5f * static_cast<float>(i); };
    std::vector<SceneObject*> boxes;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 24; ++i)
    {
        boxes.push_back(Box("Box", {BoxX(i), 1.0f, 0}, {1, 1, 1}));
        Body(boxes.back());
        logs.push_back(Log(boxes.back()));
    }
    Seconds(1.0f);
    for (ContactLog* log : logs)
        EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});

    // Every other box goes in the same frame (a burst wall's parts go so).
    for (size_t i = 0; i < boxes.size(); i += 2)
        world.Destroy(boxes[i]);
    Steps(1);
    EXPECT_EQ(physics.SimulatedBodies(), 12);

    // Balls dropped where a box went reach the ground; those dropped on a box stay on it.
    std::vector<ContactLog*> fallen;
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 4; ++i)
    {
        balls.push_back(Ball("Ball", {BoxX(i), 3, 0}, 0.25f));
        Body(balls.back());
        fallen.push_back(Log(balls.back()));
    }
    Seconds(2.0f);
    for (int i = 0; i < 4; ++i)
    {
        bool onBox = i % 2 == 1;
        EXPECT_NEAR(balls[static_cast<size_t>(i)]->GetTransform().Position().y, onBox ? 1.25f : 0.25f, 0.03f) << i;
        EXPECT_EQ(fallen[static_cast<size_t>(i)]->collisions, std::vector<std::string>{onBox ? "Box" : "Ground"}) << i;
    }
    for (size_t i = 1; i < boxes.size(); i += 2)
    {
        EXPECT_NEAR(boxes[i]->GetTransform().Position().y, 0.5f, 0.01f);
        EXPECT_EQ(logs[i]->collisions.size(), i < 4 ? 2u : 1u); // the ground, then a ball on boxes 1 and 3
    }
    EXPECT_EQ(errors, 0);
}

TEST_F(PhysicsFixture, APooledBodyComesBackWhereItsTransformIsAndTouchesAgain)
{
    Box("Wall", {5, 0, 0}, {1, 4, 4});
    SceneObject* bullet = Ball("Bullet", {0, 0, 0}, 0.1f);
    Rigidbody* body = Body(bullet, false);
    ContactLog* log = Log(bullet);
    for (int flight = 1; flight <= 2; ++flight)
    {
        bullet->SetActive(true);
        bullet->GetTransform().SetPosition({0, 0, 0});
        body->SetVelocity({20, 0, 0});
        Steps(1);
        EXPECT_NEAR(bullet->GetTransform().Position().x, 0.4f, 1e-4f);
        Seconds(0.5f);
        EXPECT_EQ(log->collisions.size(), static_cast<size_t>(flight));
        bullet->SetActive(false);
        bullet->GetTransform().SetPosition({0, 50, 0}); // moved while in the pool
        Steps(5);
    }
    EXPECT_EQ(errors, 0);
}
} // namespace PhysicsTest

namespace PhysicsTest
{
class FastBodyAgainstKinematicWall : public PhysicsFixture, public ::testing::WithParamInterface<Vector3>
{
};

TEST_P(FastBodyAgainstKinematicWall, StopsAndTheContactBegins)
{
    // A wall that carries its own kinematic body (a destructible wall does) stops a fast bullet
    // and the contact begins, also when the wall's collider is offset from its object.
    Vector3 center = GetParam();
    SceneObject* wall = Box("Wall", Vector3(10.05f, 0, 0) - center, {0.6f, 4, 4});
    wall->GetComponent<BoxCollider>()->SetCenter(center);
    Body(wall, false)->SetKinematic(true);
    SceneObject* bullet = Ball("Bullet", {0, 0, 0}, 0.13f);
    Rigidbody* body = Body(bullet, false);
    body->SetFreezeRotation(true);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    ContactLog* log = Log(bullet);
    body->SetVelocity({72, 0, 0});
    Steps(20);
    EXPECT_LT(bullet->GetTransform().Position().x, 10.0f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Wall"});
}

INSTANTIATE_TEST_SUITE_P(Centres, FastBodyAgainstKinematicWall,
                         ::testing::Values(Vector3(0, 0, 0), Vector3(0, 1.5f, 0)));
} // namespace PhysicsTest
