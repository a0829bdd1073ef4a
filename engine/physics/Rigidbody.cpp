// A rigid body component: keeps its settings and hands them, and its motion, to the physics world.
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/World.h"

namespace Engine
{
Rigidbody::~Rigidbody()
{
    // Normally gone through OnDestroy; this covers a component deleted without its hooks.
    if (physics_ && record_)
        physics_->DestroyBody(*this);
}

detail::PhysicsState* Rigidbody::Physics() const
{
    // A body that already has a world stays with it; only one without looks up the world installed
    // now, which may be none.
    if (physics_)
        return physics_;
    PhysicsWorld* world = PhysicsWorld::Of(GetWorld());
    return world ? world->state_.get() : nullptr;
}

void Rigidbody::OnEnable()
{
    // With no physics world the body stays without a record, and its setters and motion calls work
    // on the component's own fields and transform.
    if (detail::PhysicsState* physics = Physics())
        physics->EnableBody(*this);
}

void Rigidbody::OnDisable()
{
    // Tests the stored pointer instead of calling Physics(), since a lookup could return a world
    // that never took this body in.
    if (physics_)
        physics_->DisableBody(*this);
}

void Rigidbody::OnDestroy()
{
    // Colliders that counted on a body without a record notice its end by themselves.
    if (physics_)
        physics_->DestroyBody(*this);
}

void Rigidbody::SettingsChanged()
{
    // The record is dereferenced, so it is what gets tested; a record implies that physics_ is set
    // too. Without one, the setters only change their fields.
    if (record_)
        physics_->BodySettingsChanged(*record_);
}

// ---- settings -----------------------------------------------------------------------------

void Rigidbody::SetMass(float value)
{
    // Kept exactly as given, even at zero or below, which is why AddForce checks the mass before
    // dividing by it.
    mass = value;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value)
{
    useGravity = value;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool value)
{
    // Repeating the current value stops here, whereas the other setters report each call to the
    // physics world.
    if (isKinematic == value)
        return;
    isKinematic = value;
    SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool value)
{
    freezeRotation = value;
    SettingsChanged();
}

void Rigidbody::SetDetectCollisions(bool value)
{
    detectCollisions = value;
    SettingsChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode)
{
    collisionDetectionMode = mode;
    SettingsChanged();
}

// ---- motion -------------------------------------------------------------------------------

Vector3 Rigidbody::Velocity() const
{
    // While a record exists the simulation owns the velocity, and velocity_ is only the fallback
    // for a body without one.
    return record_ ? physics_->Velocity(*record_) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity)
{
    // The field is written in both cases, but Velocity() reads it only while there is no record.
    velocity_ = velocity;
    if (record_)
        physics_->SetVelocity(*record_, velocity);
}

Vector3 Rigidbody::AngularVelocity() const
{
    return record_ ? physics_->AngularVelocity(*record_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity)
{
    // With rotation frozen, the remembered spin is zero, so a body without a record does not
    // report a turn it cannot make.
    angularVelocity_ = freezeRotation ? Vector3(0.0f) : velocity;
    if (record_)
        physics_->SetAngularVelocity(*record_, velocity);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    if (record_)
    {
        // With a record, all four modes go to the simulation, kinematic bodies included; the
        // checks below serve only a body without one.
        physics_->AddForce(*record_, force, mode);
        return;
    }
    // Without a physics world only the instant modes have anything to change.
    if (isKinematic)
        return;
    // An impulse of 10 on a mass of 2 adds 5 to the velocity, while a mass of zero or less drops
    // it instead of dividing. Force and Acceleration fall through unused, because their effect
    // depends on the length of a step.
    if (mode == ForceMode::Impulse && mass > 0.0f)
        velocity_ += force / mass;
    else if (mode == ForceMode::VelocityChange)
        velocity_ += force;
}

void Rigidbody::MovePosition(Vector3 position)
{
    // The fallback writes the transform directly, for dynamic and kinematic bodies alike, and
    // leaves velocity_ as it was.
    if (record_)
        physics_->MovePosition(*record_, position);
    else
        GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    if (record_)
        physics_->MoveRotation(*record_, rotation);
    else
        GetTransform().SetRotation(rotation);
}

Vector3 Rigidbody::Position() const
{
    // Falling back to the transform lets callers ask for the place without checking whether the
    // body is in a simulation.
    return record_ ? physics_->Position(*record_) : GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const
{
    return record_ ? physics_->Rotation(*record_) : GetTransform().Rotation();
}
} // namespace Engine
