/*
 * Checks how scene objects live, copy, move and get found, and what the random number ranges may
 * return. Each scene test builds its own World and reaches its objects through raw pointers or
 * through Ref handles, which notice destruction. Destroying takes two stages: Destroy leaves a
 * handle valid, and FlushDestroyed then empties it, so the tests flush before they expect an empty
 * handle. The random test needs no World and sets the generator's state through static calls.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Random.h"

using namespace Engine;
using namespace SceneTest;

namespace
{
// Compares each axis on its own with a tolerance of 1e-4, because positions that went through a
// rotation carry float rounding and would fail an exact comparison.
void ExpectNear(Vector3 a, Vector3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(Objects, RefComparesEqualToNoneOnceDestroyed)
{
    World world;
    SceneObject* object = world.CreateObject("x");
    Ref<SceneObject> ref(object);
    Ref<Target> component(object->AddComponent<Target>());
    Ref<Transform> transform(&object->GetTransform());
    EXPECT_TRUE(ref && component && transform);
    world.Destroy(object);
    EXPECT_TRUE(ref);
    world.FlushDestroyed();
    EXPECT_TRUE(ref == nullptr && component == nullptr && transform == nullptr);
    // Access through an emptied handle throws instead of touching the component's old memory.
    EXPECT_THROW(component->value = 1, NullReferenceError);
    try
    {
        component->value = 1;
    }
    catch (const NullReferenceError& error)
    {
        // The message names the type as code writes it, not as the compiler encodes it.
        EXPECT_NE(std::string(error.what()).find("(SceneTest::Target)"), std::string::npos) << error.what();
    }
}

TEST(Objects, CopiesAreNamedAndPointIntoThemselves)
{
    TypeOf<Target>(); // register for copying
    TypeOf<Recorder>();
    World world;
    SceneObject* original = world.CreateObject("Wall");
    SceneObject* child = world.CreateObject("Label", &original->GetTransform());
    auto* target = original->AddComponent<Target>();
    auto* outside = world.CreateObject("Outside")->AddComponent<Recorder>();
    // One reference points inside the copied tree and one outside it, so the copy has to treat the
    // two differently.
    target->object = child;
    target->other = outside;
    target->value = 7;

    SceneObject* copy = world.Instantiate(*original, Vector3(1, 2, 3), Math::Euler(0, 90, 0));
    EXPECT_EQ(copy->Name(), "Wall(copy)");
    ExpectNear(copy->GetTransform().Position(), Vector3(1, 2, 3));
    auto* copied = copy->GetComponent<Target>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 7);
    EXPECT_EQ(copied->object.Get(), copy->Child(0));                  // inside the tree: the copy's child
    EXPECT_EQ(copied->other.Get(), static_cast<Component*>(outside)); // outside: unchanged
    // Passing a component copies its whole owning object and returns the matching component of the
    // copy.
    auto* typed = world.Instantiate(*target, Vector3(0), Math::Identity());
    EXPECT_EQ(typed->Owner().Name(), "Wall(copy)");
}

TEST(Objects, ReparentingKeepsWorldOrLocalPlacement)
{
    World world;
    SceneObject* parent = world.CreateObject("parent");
    parent->GetTransform().SetPosition(Vector3(10, 0, 0));
    parent->GetTransform().SetEulerAngles(Vector3(0, 90, 0));
    SceneObject* child = world.CreateObject("child");
    child->GetTransform().SetPosition(Vector3(0, 0, 5));

    // With true the world position is kept and the local one recomputed: under a parent at (10, 0,
    // 0) turned by 90 about Y, world (0, 0, 5) becomes local (-5, 0, -10).
    child->GetTransform().SetParent(&parent->GetTransform(), true);
    ExpectNear(child->GetTransform().Position(), Vector3(0, 0, 5));
    EXPECT_EQ(child->Parent(), parent);

    SceneObject* other = world.CreateObject("other");
    other->GetTransform().SetLocalPosition(Vector3(0, 0, 5));
    // With false the local position is kept, so the world position becomes (10, 0, 0) + (5, 0, 0).
    other->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectNear(other->GetTransform().LocalPosition(), Vector3(0, 0, 5));
    ExpectNear(other->GetTransform().Position(), Vector3(15, 0, 0)); // +Z turned by 90 about Y is +X

    child->GetTransform().SetParent(nullptr, true);
    ExpectNear(child->GetTransform().Position(), Vector3(0, 0, 5));
    EXPECT_EQ(child->Parent(), nullptr);
}

TEST(Objects, FindFirstActiveComponent)
{
    World world;
    SceneObject* hidden = world.CreateObject("hidden");
    hidden->AddComponent<Target>()->value = 1;
    // The inactive object was created first, so a search that ignored activity could return its
    // value 1.
    hidden->SetActive(false);
    world.CreateObject("shown")->AddComponent<Target>()->value = 2;
    ASSERT_NE(world.FindFirstObjectOfType<Target>(), nullptr);
    EXPECT_EQ(world.FindFirstObjectOfType<Target>()->value, 2);
    EXPECT_EQ(world.FindFirstObjectOfType<Recorder>(), nullptr);
}

TEST(Objects, SurvivorsOutliveClearScene)
{
    World world;
    Ref<SceneObject> keep(world.CreateObject("keep"));
    Ref<SceneObject> lose(world.CreateObject("lose"));
    world.DontDestroyOnLoad(keep.Get());
    world.ClearScene();
    world.FlushDestroyed();
    EXPECT_TRUE(keep);
    EXPECT_FALSE(lose);
}

TEST(RandomNumbers, RangesAndSeeds)
{
    Random::InitState(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i)
    {
        int value = Random::Range(0, 4);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 4); // the upper bound is never drawn
        sawLow |= value == 0;
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f);
    }
    // With four possible values, 2000 draws without a single 0 are practically impossible, so this
    // shows that the lower bound is included.
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(0, 1), 0); // one choice only
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    // The same seed must replay the same sequence, so both compared values are the first draw
    // after seeding.
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}
