// The collider base: keeps the shared settings and tells the physics world about changes.
#include "engine/physics/Collider.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/World.h"

namespace Engine
{
Collider::~Collider()
{
    // Normally gone through OnDestroy; this covers a component deleted without its hooks.
    if (physics_ && record_)
        physics_->DestroyCollider(*this);
}

// The stored world wins over a lookup, so a collider that already belongs to one keeps using it.
// The lookup yields null without a scene world or an installed physics world, and its result is
// not stored here.
detail::PhysicsState* Collider::Physics() const
{
    if (physics_)
        return physics_;
    PhysicsWorld* world = PhysicsWorld::Of(GetWorld());
    return world ? world->state_.get() : nullptr;
}

void Collider::OnEnable()
{
    // This is the one hook that looks a world up; the others test the stored pointer, so they do
    // nothing for a collider that no world has taken in.
    if (detail::PhysicsState* physics = Physics())
        physics->EnableCollider(*this);
}

void Collider::OnDisable()
{
    if (physics_)
        physics_->DisableCollider(*this);
}

void Collider::OnDestroy()
{
    if (physics_)
        physics_->DestroyCollider(*this);
}

void Collider::ShapeChanged()
{
    // Without a stored world the new value simply stays in its field, where Shape() and the
    // getters read it.
    if (physics_)
        physics_->ColliderChanged(*this);
}

void Collider::SetTrigger(bool trigger)
{
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 value)
{
    center = value;
    ShapeChanged();
}

void Collider::SetLayer(int value)
{
    // Layers serve as bit positions in 32-bit masks, so -1 and 32 are both refused, and the
    // previous layer stays in force.
    if (value < 0 || value >= PhysicsWorld::LayerCount)
    {
        Debug::LogError(fmt::format("The layer {} asked for the collider on '{}' does not exist; layers are 0 to 31.",
                                    value, Owner().Name()));
        return;
    }
    layer = value;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const
{
    // Searched afresh from the owner on each call, with or without a physics world.
    return detail::FindAttachedRigidbody(Owner());
}
} // namespace Engine
