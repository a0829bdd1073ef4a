// World placements are kept between reads: every change to a transform or to one above it must
// show in the next read, exactly as a walk from the root works it out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace Engine;

namespace
{
// The world placement worked out afresh from the local placements up the hierarchy.
Matrix4 WalkedMatrix(const Transform& transform)
{
    Matrix4 local = Math::TRS(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
    return transform.Parent() ? WalkedMatrix(*transform.Parent()) * local : local;
}

Quaternion WalkedRotation(const Transform& transform)
{
    return transform.Parent() ? glm::normalize(WalkedRotation(*transform.Parent()) * transform.LocalRotation())
                              : transform.LocalRotation();
}

Vector3 WalkedScale(const Transform& transform)
{
    return transform.Parent() ? WalkedScale(*transform.Parent()) * transform.LocalScale() : transform.LocalScale();
}

Vector3 WalkedPosition(const Transform& transform)
{
    return transform.Parent() ? Vector3(WalkedMatrix(*transform.Parent()) * Vector4(transform.LocalPosition(), 1.0f))
                              : transform.LocalPosition();
}

void ExpectWalked(const Transform& transform, const std::string& after)
{
    SCOPED_TRACE(after + ", " + transform.Owner().Name());
    EXPECT_EQ(transform.Position(), WalkedPosition(transform));
    EXPECT_EQ(transform.Rotation(), WalkedRotation(transform));
    EXPECT_EQ(transform.LossyScale(), WalkedScale(transform));
    EXPECT_EQ(transform.LocalToWorld(), WalkedMatrix(transform));
    EXPECT_EQ(transform.WorldToLocal(), glm::inverse(WalkedMatrix(transform)));
}
} // namespace

TEST(Transforms, WorldPlacementFollowsEveryChangeAboveIt)
{
    World world;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* middle = world.CreateObject("Middle", &root->GetTransform());
    SceneObject* leaf = world.CreateObject("Leaf", &middle->GetTransform());
    SceneObject* other = world.CreateObject("Other");
    root->GetTransform().SetLocalPosition({1, 2, 3});
    root->GetTransform().SetLocalEulerAngles({0, 30, 0});
    middle->GetTransform().SetLocalPosition({0, 1, 4});
    middle->GetTransform().SetLocalScale({2, 1, 0.5f});
    leaf->GetTransform().SetLocalPosition({0.5f, 0, 1});
    leaf->GetTransform().SetLocalEulerAngles({10, 0, 20});
    other->GetTransform().SetLocalPosition({-5, 0, 0});
    other->GetTransform().SetLocalEulerAngles({0, 0, 45});

    Transform& r = root->GetTransform();
    Transform& m = middle->GetTransform();
    Transform& l = leaf->GetTransform();
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"the root moves",
         [&] {
             r.SetLocalPosition({4, 0, -2});
         }},
        {"the root turns",
         [&] {
             r.SetLocalRotation(Math::Euler({0, -75, 5}));
         }},
        {"the root scales",
         [&] {
             r.SetLocalScale({1, 3, 1});
         }},
        {"the middle's Euler angles",
         [&] {
             m.SetLocalEulerAngles({0, 0, 90});
         }},
        {"the middle placed in the world",
         [&] {
             m.SetPosition({7, 7, 7});
         }},
        {"the middle turned in the world",
         [&] {
             m.SetRotation(Math::Euler({0, 45, 0}));
         }},
        {"the leaf placed and turned at once",
         [&] {
             l.SetPositionAndRotation({1, 1, 1}, Math::Euler({0, 90, 0}));
         }},
        {"the leaf looks at a point",
         [&] {
             l.LookAt({0, 10, 0});
         }},
        {"the middle goes under another root", [&] { m.SetParent(&other->GetTransform(), false); }},
        {"the middle comes back, keeping its world placement", [&] { m.SetParent(&r, true); }},
        {"the leaf becomes a root", [&] { l.SetParent(nullptr, true); }},
        {"the leaf goes under the middle again", [&] { l.SetParent(&m, false); }},
    };
    for (const auto& [what, change] : changes)
    {
        // Every placement is read (and kept) before the change.
        for (Transform* transform : {&r, &m, &l})
            ExpectWalked(*transform, "before " + what);
        change();
        for (Transform* transform : {&r, &m, &l})
            ExpectWalked(*transform, what);
    }
    // World positions given are kept up to rounding.
    m.SetPosition({3, -1, 2});
    EXPECT_NEAR(glm::distance(m.Position(), Vector3(3, -1, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(l.InverseTransformPoint(l.TransformPoint({1, 2, 3})), Vector3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST(Transforms, TreesJoiningAParentTakeItsPlacement)
{
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});

    // A detached tree whose placement was read while it stood alone.
    auto detached = std::make_unique<SceneObject>("Detached");
    auto* below = detached->AdoptChild(std::make_unique<SceneObject>("Below"));
    detached->GetTransform().SetLocalPosition({0, 0, 5});
    below->GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_EQ(below->GetTransform().Position(), Vector3(0, 1, 5));

    SceneObject* adopted = parent->AdoptChild(std::move(detached));
    ExpectWalked(adopted->GetTransform(), "adopted");
    ExpectWalked(below->GetTransform(), "adopted");
    EXPECT_NEAR(glm::distance(below->GetTransform().Position(), Vector3(15, 1, 0)), 0.0f, 1e-4f);

    // A copy made under the parent.
    SceneObject* copy = world.Instantiate(*adopted, &parent->GetTransform());
    ExpectWalked(copy->GetTransform(), "copied");
    ExpectWalked(copy->Child(0)->GetTransform(), "copied");
}
