// A world with a physics world installed, helpers that build bodies and colliders in code, and a
// component that records the contacts its object receives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace PhysicsTest
{
using namespace Engine;

// Records every contact hook that reaches its object.
class ContactLog : public Component
{
public:
    static void Reflect(TypeBuilder<ContactLog>& b) { b.Name("PhysicsTest.ContactLog").Base<Component>(); }

    std::vector<std::string> triggers;   // the other collider's own object
    std::vector<std::string> collisions; // "the other object"
    std::vector<std::string> colliders;  // the other collider's own object, for collisions
    std::vector<Collision> last;         // the collisions' summaries (pointers only valid in the hook)

    void OnTriggerBegin(Collider& other) override { triggers.push_back(other.Owner().Name()); }
    void OnCollisionBegin(const Collision& collision) override
    {
        collisions.push_back(collision.otherObject->Name());
        colliders.push_back(collision.collider->Owner().Name());
        last.push_back(collision);
    }
};

class PhysicsFixture : public ::testing::Test
{
protected:
    // The physics world outlives the world, whose objects leave it when the world ends.
    PhysicsWorld physics;
    World world;
    int errors = 0;
    int listener = 0;

    PhysicsFixture()
    {
        world.physics = &physics;
        Debug::SetConsoleOutput(false);
        listener = Debug::AddListener([this](const std::string&, const std::string&, LogType type)
                                      { errors += type == LogType::Error || type == LogType::Exception; });
    }
    ~PhysicsFixture() override { Debug::RemoveListener(listener); }

    // Each frame of a physics step's length runs exactly one step.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            world.RunFrame(Time::FixedDeltaTime);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / Time::FixedDeltaTime))); }

    SceneObject* Object(const char* name, Vector3 position, Transform* parent = nullptr)
    {
        SceneObject* object = world.CreateObject(name, parent);
        object->GetTransform().SetPosition(position);
        return object;
    }
    SceneObject* Box(const char* name, Vector3 position, Vector3 size, Transform* parent = nullptr)
    {
        SceneObject* object = Object(name, position, parent);
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }
    SceneObject* Ball(const char* name, Vector3 position, float radius = 0.5f)
    {
        SceneObject* object = Object(name, position);
        object->AddComponent<SphereCollider>()->SetRadius(radius);
        return object;
    }
    // A static floor whose top is at y = 0.
    SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    static Rigidbody* Body(SceneObject* object, bool gravity = true)
    {
        auto* body = object->AddComponent<Rigidbody>();
        body->SetUseGravity(gravity);
        return body;
    }
    static ContactLog* Log(SceneObject* object) { return object->AddComponent<ContactLog>(); }
};
} // namespace PhysicsTest
