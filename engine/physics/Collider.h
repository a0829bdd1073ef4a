// The base of the colliders: a shape on a scene object, solid or a trigger, that takes part in the
// physics world while the collider is enabled on an active object.
//
// Which rigid body a collider belongs to: the nearest one on its own object or above it. A body
// is made of the colliders on its own object and on descendants that have no body of their own;
// a collider with no body anywhere above it is static and follows its object when code moves it.
// Shapes scale with the object's world scale. While its rigid body is disabled (or its object
// inactive) a collider takes no part either.
//
// Layers: each collider is on one layer, 0 to 31 (0 by default). The physics world keeps a matrix
// of layer pairs that ignore each other (PhysicsWorld::IgnoreLayerCollision); colliders on such a
// pair neither touch nor report contacts, and ray casts can be limited to a set of layers.
#pragma once

#include <cstdint>

#include "engine/physics/ColliderShape.h"
#include "engine/scene/Component.h"

namespace Engine
{
class Rigidbody;

namespace detail
{
struct ColliderRecord;
class PhysicsState;
} // namespace detail

class Collider : public Component
{
public:
    static void Reflect(TypeBuilder<Collider>& b)
    {
        b.Name("Engine.Collider")
            .Base<Component>()
            .Field("isTrigger", &Collider::isTrigger)
            .Field("center", &Collider::center)
            .Field("layer", &Collider::layer);
    }

    ~Collider() override;

    // ---- settings
    // A trigger reports contacts (OnTriggerBegin) but never pushes or stops anything.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    // The shape's centre in the object's own space (scaled with the object).
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    int Layer() const { return layer; }
    // Layers outside 0..31 are refused with an error in the log.
    void SetLayer(int value);

    // ---- relations
    // The rigid body this collider belongs to (see above), or nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const;

    // The shape before the object's scale; the physics world scales and places it.
    virtual ColliderShape Shape() const = 0;

protected:
    // Derived colliders call this after changing a setting of their shape.
    void ShapeChanged();

private:
    friend class detail::PhysicsState;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    detail::PhysicsState* Physics() const;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};
    int32_t layer = 0;

    detail::PhysicsState* physics_ = nullptr; // the physics world that holds `record_`
    detail::ColliderRecord* record_ = nullptr;
};
} // namespace Engine
