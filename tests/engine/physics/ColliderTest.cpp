// Colliders: static colliders follow their objects, content errors, reflected fields and copies
// of templates, ray casts.
#include "PhysicsFixture.h"
#include "engine/physics/PhysicsTypes.h"

namespace PhysicsTest
{
// ---- static colliders follow their objects ------------------------------------------------

struct FollowCase
{
    const char* name;
    // Runs once, after the ball has come to rest. The cases pass lambdas without captures, which
    // convert to this plain function pointer, so a change can only work through the object it is
    // given.
    void (*change)(SceneObject& ground);
    // Height of the ball's centre after the change: the ground's new top plus the ball's radius of
    // 0.5.
    float restHeight;
    // Collision begins over the whole test, so the first landing counts as 1 and only a second
    // landing makes it 2.
    size_t contacts;
};
// Test names and failure messages show the case by its name.
inline void PrintTo(const FollowCase& c, std::ostream* out)
{
    *out << c.name;
}

class StaticFollows : public PhysicsFixture, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(StaticFollows, WhenCodeMovesOrScalesItsObject)
{
    SceneObject* ground = Ground();
    SceneObject* ball = Ball("Ball", {0, 1, 0});
    Body(ball);
    ContactLog* log = Log(ball);
    // The ball has to land before the change, or the contact counts below would mean something
    // else; hence the ASSERT on its height.
    Seconds(1.0f);
    ASSERT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);

    // Only the transform is touched and no physics call is made, so the static collider has to
    // pick up the new pose by itself.
    GetParam().change(*ground);
    Seconds(1.5f);

    EXPECT_NEAR(ball->GetTransform().Position().y, GetParam().restHeight, 0.03f);
    EXPECT_EQ(log->collisions.size(), GetParam().contacts);
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, StaticFollows,
                         ::testing::Values(
                             // Lowered away from the resting ball: it falls, and lands again.
                             FollowCase{"Moved",
                                        [](SceneObject& g) {
                                            // The ground's top starts at 0, half a unit above its
                                            // centre at -0.5. With the centre at -2.5 the top is
                                            // at -2, and the ball's centre rests at -1.5.
                                            g.GetTransform().SetPosition({0, -2.5f, 0});
                                        },
                                        -1.5f, 2},
                             // Grown under it: the ball is pushed up and keeps touching.
                             FollowCase{"Scaled",
                                        [](SceneObject& g) {
                                            // Twice the height around the same centre lifts the
                                            // top from 0 to 0.5, so the ball rests at 1.0 without
                                            // losing contact.
                                            g.GetTransform().SetLocalScale({1, 2, 1});
                                        },
                                        1.0f, 1},
                             // Its parent moves it.
                             FollowCase{"ParentMoved",
                                        [](SceneObject& g)
                                        {
                                            // The ground's own position is not set here; it goes
                                            // from -0.5 to -2.5 through its parent alone and ends
                                            // at the same rest height as "Moved".
                                            SceneObject* base = g.GetWorld()->CreateObject("Base");
                                            g.GetTransform().SetParent(&base->GetTransform());
                                            base->GetTransform().SetPosition({0, -2, 0});
                                        },
                                        -1.5f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ImpossibleSizesAndLayersAreReportedAndReplaced)
{
    SceneObject* object = Object("Bad", {0, 0, 0});
    object->AddComponent<BoxCollider>()->SetSize({1, 0, 1});
    object->AddComponent<CapsuleCollider>()->SetDirection(5);
    object->AddComponent<SphereCollider>()->SetLayer(40);
    // Errors are counted after a step, so it doesn't matter whether a setter or the step reports
    // them. One is expected for each bad value: the zero height, direction 5 and layer 40.
    Steps(1);
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(object->GetComponent<SphereCollider>()->Layer(), 0);
}

TEST(PhysicsInstall, ObjectsMadeBeforeThePhysicsWorldAreTakenIn)
{
    // Declared before the world so that it is destroyed after it: the world keeps a plain pointer
    // to it.
    PhysicsWorld physics;
    World world;
    SceneObject* ground = world.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    SceneObject* ball = world.CreateObject("Ball");
    ball->GetTransform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();

    // Attached only now, when both objects already have their components; the ball can land only
    // if the colliders and the body are picked up afterwards.
    world.physics = &physics;
    for (int i = 0; i < 100; ++i)
        world.RunFrame(Time::FixedDeltaTime);

    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);
}

// ---- reflection and copies ----------------------------------------------------------------

TEST_F(PhysicsFixture, ContentFieldsAreReflectedAndCopiedWithTemplates)
{
    // Must come before the lookups below, which use the result of FindByName without a null check.
    RegisterPhysicsTypes();
    auto names = [](const char* type)
    {
        std::vector<std::string> fields;
        for (const FieldInfo& field : TypeRegistry::FindByName(type)->fields)
            fields.push_back(field.name);
        return fields;
    };
    // The vectors are compared element by element, so adding, renaming or reordering a reflected
    // field fails here. Inherited fields come first, starting with "enabled".
    EXPECT_EQ(names("Rigidbody"), (std::vector<std::string>{"enabled", "mass", "useGravity", "isKinematic",
                                                            "freezeRotation", "collisionDetectionMode"}));
    EXPECT_EQ(names("BoxCollider"), (std::vector<std::string>{"enabled", "isTrigger", "center", "layer", "size"}));
    EXPECT_EQ(names("SphereCollider"), (std::vector<std::string>{"enabled", "isTrigger", "center", "layer", "radius"}));
    EXPECT_EQ(names("CapsuleCollider"),
              (std::vector<std::string>{"enabled", "isTrigger", "center", "layer", "radius", "height", "direction"}));

    // The template is built outside any world; only the copy made by Instantiate is simulated.
    SceneObject original("Crate");
    auto* body = original.AddComponent<Rigidbody>();
    body->SetMass(3.0f);
    body->SetFreezeRotation(true);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto* box = original.AddComponent<BoxCollider>();
    box->SetSize({2, 1, 1});
    box->SetCenter({0, 0.5f, 0});
    box->SetLayer(5);

    Ground();
    SceneObject* copy = world.Instantiate(original, Vector3(0, 2, 0), Math::Identity());
    auto* copiedBody = copy->GetComponent<Rigidbody>();
    auto* copiedBox = copy->GetComponent<BoxCollider>();
    ASSERT_TRUE(copiedBody && copiedBox);
    EXPECT_EQ(copiedBody->Mass(), 3.0f);
    EXPECT_TRUE(copiedBody->FreezeRotation());
    EXPECT_EQ(copiedBody->GetCollisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(copiedBox->Size(), Vector3(2, 1, 1));
    EXPECT_EQ(copiedBox->Layer(), 5);

    Seconds(2.0f);
    // The copied centre is checked only here: the box is 1 high and centred 0.5 above the object,
    // so its underside is level with the object, which rests at the ground's top, 0. Without the
    // offset it would rest at 0.5.
    EXPECT_NEAR(copy->GetTransform().Position().y, 0.0f, 0.03f); // its box hangs half a unit up
}

// ---- ray casts ----------------------------------------------------------------------------

TEST_F(PhysicsFixture, ARaycastFindsTheNearestColliderOfTheWantedLayers)
{
    // Along the x axis Zone starts at 0.5, Near at 2.5 and Far at 5.5. Each ray below gets a
    // different answer depending on which of them it may hit.
    Box("Near", {3, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>()->SetLayer(4);
    Box("Far", {6, 0, 0}, {1, 1, 1});
    Box("Zone", {1, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>()->SetTrigger(true);
    SceneObject* mover = Ball("Mover", {0, 5, 0});
    Body(mover, false);

    RaycastHit hit;
    // By default triggers are passed over, so Near is hit although Zone is closer. The normal
    // points back against the ray.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

    // Clearing bit 4 of the mask leaves out Near's layer.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, PhysicsWorld::AllLayers & ~(1u << 4)));
    EXPECT_EQ(hit.collider->Owner().Name(), "Far");
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, PhysicsWorld::AllLayers, true));
    EXPECT_EQ(hit.collider->Owner().Name(), "Zone");
    // The limit of 2 ends short of Near's face at 2.5, and Zone, though within reach, is a
    // trigger.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 2, hit));

    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidbody, mover->GetComponent<Rigidbody>());
}
} // namespace PhysicsTest
