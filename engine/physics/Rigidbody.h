// A rigid body: puts its object under the physics simulation, moved by gravity, velocity, forces
// and contacts (dynamic), or moved only by code while it pushes others (kinematic).
//
// The body is made of the colliders on its object and on descendants without a rigid body of
// their own (see Collider.h); its centre of mass is its object's origin. A body with no solid
// collider still moves but touches nothing.
//
// A body at rest falls asleep: once it and every body it rests on or against (other than static
// colliders and kinematic bodies) have moved slower than 0.5 units and 0.8 radians a second
// for 0.3 seconds, they stop moving and cost nothing per step until something wakes them:
// setting their velocity, a force, moving or changing them by code, a change of gravity, a body
// that is awake running into them, or code moving, changing, disabling or removing a collider or
// body that they touch. A kinematic body that code does not move falls asleep the same way (it
// still stops and reports what runs into it).
//
// A kinematic body that has nothing to do in the simulation (no collider of it takes part, and
// code has not moved it through MovePosition / MoveRotation) sits out of it and costs nothing per
// step; it comes in, where its transform is, as soon as a collider of it is enabled or it turns
// dynamic, with its shape already built. A wall's loose parts wait so until the wall bursts.
#pragma once

#include "engine/base/Reflection.h"
#include "engine/scene/Component.h"

namespace Engine
{
namespace detail
{
struct BodyRecord;
class PhysicsState;
} // namespace detail

enum class CollisionDetectionMode
{
    // Contacts are found where the body stands at each step; a fast, small body may pass
    // through a thin collider between two steps.
    Discrete = 0,
    // The motion of each step is also swept with a sphere fitted inside the body's shapes, so a
    // fast body stops at what lies in its way.
    Continuous = 1,
};
inline EnumDesc ReflectEnum(CollisionDetectionMode)
{
    return {"Engine.CollisionDetectionMode", {{"Discrete", 0}, {"Continuous", 1}}};
}

enum class ForceMode
{
    Force,          // a force (mass × units / s²) that acts during the next physics step only
    Acceleration,   // the same, ignoring the mass
    Impulse,        // an instant change of momentum (mass × units / s)
    VelocityChange, // an instant change of velocity, ignoring the mass
};

class Rigidbody final : public Component
{
public:
    static void Reflect(TypeBuilder<Rigidbody>& b)
    {
        b.Name("Engine.Rigidbody")
            .Base<Component>()
            .Field("mass", &Rigidbody::mass)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("freezeRotation", &Rigidbody::freezeRotation)
            .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    }

    ~Rigidbody() override;
    bool MovesObject() const override { return true; }

    // ---- settings
    float Mass() const { return mass; }
    // A dynamic body needs a mass above 0; smaller values are raised to a tiny mass with a warning.
    void SetMass(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    // A kinematic body is moved only by code (MovePosition / MoveRotation or its transform);
    // it pushes dynamic bodies and reports contacts, but nothing pushes it.
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    // Holds the orientation on all three axes against contacts and forces.
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);
    // Off: the body touches nothing and reports no contacts (it still moves).
    bool DetectCollisions() const { return detectCollisions; }
    void SetDetectCollisions(bool value);
    CollisionDetectionMode GetCollisionDetectionMode() const { return collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // ---- motion (world space)
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    // Radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    // Force and Acceleration act on the next physics step only (the change of velocity is
    // force × step / mass); Impulse and VelocityChange change the velocity at once. A kinematic
    // or disabled body ignores them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Kinematic: the place the body moves to during the next physics step, so that it pushes what
    // lies in its way and contacts stay right. Dynamic: the body is put there for the next step,
    // keeping its velocity. Without a physics world the object is placed at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    // Where the simulation has the body now.
    Vector3 Position() const;
    Quaternion Rotation() const;

private:
    friend class detail::PhysicsState;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    detail::PhysicsState* Physics() const;
    void SettingsChanged();

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    bool detectCollisions = true;

    // Motion kept while the body has no place in a physics world.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};

    detail::PhysicsState* physics_ = nullptr; // the physics world that holds `record_`
    detail::BodyRecord* record_ = nullptr;
};
} // namespace Engine
