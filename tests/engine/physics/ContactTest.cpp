// Contacts: trigger and collision begins, "the other object", colliders that take no part,
// hooks that change the world, and layers.
#include <stdexcept>
#include <tuple>

#include "PhysicsFixture.h"

namespace PhysicsTest
{
// ---- triggers -----------------------------------------------------------------------------

struct TriggerCase
{
    const char* name;
    bool zoneIsTrigger; // else the mover's collider is the trigger
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const TriggerCase& c, std::ostream* out)
{
    *out << c.name;
}

class Triggers : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase>
{
protected:
    // Moves the body along x from `from` to `to` in steps of a quarter unit.
    void Sweep(Rigidbody& body, float from, float to)
    {
        float direction = to > from ? 1.0f : -1.0f;
        for (float x = from; direction * (to - x) > 0; x += 0.25f * direction)
        {
            body.MovePosition({x, 0, 0});
            Steps(1);
        }
    }
};

TEST_P(Triggers, ReportTheirBeginOncePerEntryAndNameTheCollidersObject)
{
    SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(GetParam().zoneIsTrigger);
    ContactLog* zoneLog = Log(zone);
    // The mover's collider sits on a child of the object carrying its body.
    SceneObject* mover = Object("Mover", {-5, 0, 0});
    SceneObject* shape = Object("MoverShape", {-5, 0, 0}, &mover->GetTransform());
    shape->AddComponent<SphereCollider>()->SetTrigger(!GetParam().zoneIsTrigger);
    ContactLog* shapeLog = Log(shape);
    ContactLog* moverLog = Log(mover);
    Rigidbody* body = Body(mover);
    body->SetKinematic(true);

    Sweep(*body, -5, 0); // in, and staying in
    Steps(10);
    EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"MoverShape"});
    EXPECT_EQ(shapeLog->triggers, std::vector<std::string>{"Zone"});
    EXPECT_EQ(moverLog->triggers, std::vector<std::string>{"Zone"});

    Sweep(*body, 0, 5);  // out
    Sweep(*body, 5, -5); // through again
    EXPECT_EQ(zoneLog->triggers, (std::vector<std::string>{"MoverShape", "MoverShape"}));
    EXPECT_EQ(moverLog->triggers, (std::vector<std::string>{"Zone", "Zone"}));
    EXPECT_TRUE(zoneLog->collisions.empty());
    EXPECT_TRUE(moverLog->collisions.empty());
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, Triggers,
                         ::testing::Values(TriggerCase{"ZoneIsTrigger", true}, TriggerCase{"MoverIsTrigger", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- "the other object" -------------------------------------------------------------------

struct WallCase
{
    const char* name;
    bool wallBody; // the wall carries a kinematic body on its root object
    bool colliderOnChild;
    const char* otherObject; // what the ball is told it hit
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const WallCase& c, std::ostream* out)
{
    *out << c.name;
}

// The wall, and whether the ball moving into it is kinematic (moved by MovePosition) or dynamic.
class WallHit : public PhysicsFixture, public ::testing::WithParamInterface<std::tuple<WallCase, bool>>
{
};

TEST_P(WallHit, ReportsTheObjectCarryingTheOtherBodyOrTheCollidersOwn)
{
    const WallCase& test = std::get<0>(GetParam());
    bool kinematicBall = std::get<1>(GetParam());
    SceneObject* wall = Object("Wall", {3, 0, 0});
    SceneObject* part = test.colliderOnChild ? Object("WallPart", {3, 0, 0}, &wall->GetTransform()) : wall;
    part->AddComponent<BoxCollider>()->SetSize({1, 4, 4});
    ContactLog* wallLog = Log(wall);
    ContactLog* partLog = test.colliderOnChild ? Log(part) : nullptr;
    Rigidbody* wallBody = nullptr;
    if (test.wallBody)
    {
        wallBody = Body(wall);
        wallBody->SetKinematic(true);
    }
    SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* ballBody = Body(ball, false);
    ContactLog* ballLog = Log(ball);
    ballBody->SetKinematic(kinematicBall);
    ballBody->SetVelocity({10, 0, 0});

    for (int step = 1; step <= 25; ++step)
    {
        if (kinematicBall)
            ballBody->MovePosition({0.2f * static_cast<float>(step), 0, 0});
        Steps(1);
    }

    ASSERT_EQ(ballLog->collisions, std::vector<std::string>{test.otherObject});
    EXPECT_EQ(ballLog->colliders, std::vector<std::string>{part->Name()});
    const Collision& hit = ballLog->last[0];
    EXPECT_EQ(hit.rigidbody, wallBody);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.relativeVelocity.x, 10.0f, 0.5f);
    EXPECT_EQ(hit.thisCollider, ball->GetComponent<SphereCollider>());
    // The wall's side: the collider's own object, and the body's object when that is another.
    bool wallObjectHears = part == wall || test.wallBody;
    EXPECT_EQ(wallLog->collisions.size(), wallObjectHears ? 1u : 0u);
    if (partLog)
    {
        EXPECT_EQ(partLog->collisions, std::vector<std::string>{"Ball"});
    }
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Walls, WallHit,
                         ::testing::Combine(::testing::Values(WallCase{"Static", false, false, "Wall"},
                                                              WallCase{"StaticColliderOnChild", false, true,
                                                                       "WallPart"},
                                                              WallCase{"Kinematic", true, false, "Wall"},
                                                              WallCase{"KinematicColliderOnChild", true, true, "Wall"}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_KinematicBall" : "_DynamicBall");
                         });

TEST_F(PhysicsFixture, ABodyCarriedAlongTheGroundIsOneContact)
{
    // As a path follower carries a body: each step it is put on the path, touching the ground or
    // a few millimetres above it, with its velocity cleared; gravity pulls it down in the step.
    Ground();
    SceneObject* runner = Object("Runner", {0, 1, 0});
    runner->AddComponent<CapsuleCollider>();
    Rigidbody* body = Body(runner);
    body->SetFreezeRotation(true);
    ContactLog* log = Log(runner);
    for (int step = 0; step < 100; ++step)
    {
        Vector3 onPath(0.1f * static_cast<float>(step), 1.0f + 0.004f * static_cast<float>(step % 3), 0);
        runner->GetTransform().SetPosition(onPath);
        body->MovePosition(onPath);
        body->SetVelocity(Vector3(0.0f));
        Steps(1);
    }
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});
}

// ---- colliders that take no part ----------------------------------------------------------

struct AbsentCase
{
    const char* name;
    void (*remove)(SceneObject& ground);
    void (*restore)(SceneObject& ground); // nullptr: gone for good
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const AbsentCase& c, std::ostream* out)
{
    *out << c.name;
}

class TakesNoPart : public PhysicsFixture, public ::testing::WithParamInterface<AbsentCase>
{
};

TEST_P(TakesNoPart, NoContactsWhileAbsentAndContactsAgainWhenBack)
{
    SceneObject* ground = Ground();
    Rigidbody* groundBody = Body(ground);
    groundBody->SetKinematic(true);
    SceneObject* ball = Ball("Ball", {0, 2, 0});
    Rigidbody* body = Body(ball);
    ContactLog* log = Log(ball);
    GetParam().remove(*ground);

    Seconds(1.0f);
    EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
    EXPECT_TRUE(log->collisions.empty());
    if (!GetParam().restore)
        return;

    GetParam().restore(*ground);
    ball->GetTransform().SetPosition({0, 2, 0});
    body->SetVelocity({0, 0, 0});
    Seconds(1.5f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->collisions, std::vector<std::string>{"Ground"});
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TakesNoPart,
    ::testing::Values(AbsentCase{"ColliderDisabled",
                                 [](SceneObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); },
                                 [](SceneObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(true); }},
                      AbsentCase{"ObjectInactive", [](SceneObject& g) { g.SetActive(false); },
                                 [](SceneObject& g) { g.SetActive(true); }},
                      AbsentCase{"BodyDisabled", [](SceneObject& g) { g.GetComponent<Rigidbody>()->SetEnabled(false); },
                                 [](SceneObject& g) { g.GetComponent<Rigidbody>()->SetEnabled(true); }},
                      AbsentCase{"CollisionDetectionOff",
                                 [](SceneObject& g) { g.GetComponent<Rigidbody>()->SetDetectCollisions(false); },
                                 [](SceneObject& g) { g.GetComponent<Rigidbody>()->SetDetectCollisions(true); }},
                      AbsentCase{"ColliderDestroyed",
                                 [](SceneObject& g) { Object::Destroy(g.GetComponent<BoxCollider>()); }, nullptr},
                      AbsentCase{"Destroyed", [](SceneObject& g) { Object::Destroy(&g); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hooks that change the world ----------------------------------------------------------

// Deactivates the object it collides with, then fails.
class Deactivator : public Component
{
public:
    static void Reflect(TypeBuilder<Deactivator>& b) { b.Name("PhysicsTest.Deactivator").Base<Component>(); }
    void OnCollisionBegin(const Collision& collision) override
    {
        collision.otherObject->SetActive(false);
        throw std::runtime_error("failing hook");
    }
};

TEST_F(PhysicsFixture, AHookMayDeactivateTheOtherSideAndFail)
{
    SceneObject* ground = Ground(); // first in, so it hears the contact first
    ground->AddComponent<Deactivator>();
    ContactLog* groundLog = Log(ground);
    SceneObject* ball = Ball("Ball", {0, 1, 0});
    Body(ball);
    ContactLog* ballLog = Log(ball);

    Seconds(1.0f);

    EXPECT_EQ(errors, 1);                                               // the failure is logged, not passed on
    EXPECT_EQ(groundLog->collisions, std::vector<std::string>{"Ball"}); // the next component still hears it
    EXPECT_TRUE(ballLog->collisions.empty());                           // an inactive object takes no more contacts
    EXPECT_FALSE(ball->ActiveInHierarchy());
    float y = ball->GetTransform().Position().y;
    Seconds(0.5f);
    EXPECT_EQ(ball->GetTransform().Position().y, y); // and no more simulation
}

// ---- layers -------------------------------------------------------------------------------

struct LayerCase
{
    const char* name;
    int ballLayer;
    int groundLayer;
    std::vector<std::pair<int, int>> ignored;
    bool lands;
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const LayerCase& c, std::ostream* out)
{
    *out << c.name;
}

class Layers : public PhysicsFixture, public ::testing::WithParamInterface<LayerCase>
{
};

TEST_P(Layers, IgnoredPairsOfLayersPassThroughEachOther)
{
    const LayerCase& test = GetParam();
    SceneObject* ground = Ground();
    ground->GetComponent<BoxCollider>()->SetLayer(test.groundLayer);
    SceneObject* ball = Ball("Ball", {0, 1, 0});
    ball->GetComponent<SphereCollider>()->SetLayer(test.ballLayer);
    Body(ball);
    ContactLog* log = Log(ball);
    Steps(1); // the matrix changes while the colliders are in the world

    for (auto [a, b] : test.ignored)
        physics.IgnoreLayerCollision(a, b);
    Seconds(1.0f);

    EXPECT_EQ(!log->collisions.empty(), test.lands);
    EXPECT_EQ(ball->GetTransform().Position().y > 0.4f, test.lands);
    for (auto [a, b] : test.ignored)
        EXPECT_TRUE(physics.IsLayerCollisionIgnored(b, a));
}

INSTANTIATE_TEST_SUITE_P(Matrix, Layers,
                         ::testing::Values(LayerCase{"NothingIgnored", 8, 0, {}, true},
                                           LayerCase{"PairIgnored", 8, 0, {{0, 8}}, false},
                                           LayerCase{"SameLayerIgnored", 8, 8, {{8, 8}}, false},
                                           LayerCase{"OtherPairIgnored", 8, 9, {{8, 8}, {9, 9}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, EachShapeOfABodyKeepsItsOwnLayer)
{
    // The lower shape's layer ignores the ground; the body rests on its upper shape.
    physics.IgnoreLayerCollision(8, 0);
    Ground();
    SceneObject* body = Object("Body", {0, 3, 0});
    Box("Lower", {0, 2, 0}, {1, 1, 1}, &body->GetTransform())->GetComponent<BoxCollider>()->SetLayer(8);
    Box("Upper", {0, 3, 0}, {1, 1, 1}, &body->GetTransform())->GetComponent<BoxCollider>()->SetLayer(9);
    Body(body)->SetFreezeRotation(true);
    ContactLog* log = Log(body);

    Seconds(2.0f);

    EXPECT_NEAR(body->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->colliders, std::vector<std::string>{"Ground"});
}
} // namespace PhysicsTest
