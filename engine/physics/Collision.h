// What a solid contact tells each of the two sides when it begins.
#pragma once

#include <span>

#include "engine/base/Math.h"

namespace Engine
{
class Collider;
class Rigidbody;
class SceneObject;

// One point where the two colliders touch.
struct ContactPoint
{
    Vector3 point{0, 0, 0};
    // Unit normal pointing from the other collider towards the receiving one: the direction in
    // which the receiving side is pushed.
    Vector3 normal{0, 0, 0};
    // Distance between the surfaces at the point; negative while they overlap.
    float separation = 0;
};

// The argument of Component::OnCollisionBegin, seen from the receiving side. Pointers are valid
// during the call; hold a Ref<> to keep any of them longer.
struct Collision
{
    // The other collider, and its rigid body (nullptr for a collider without one).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // "The other object": the scene object that carries the other collider's rigid body, or the
    // other collider's own object when it has no rigid body.
    SceneObject* otherObject = nullptr;
    // The receiving side's own collider.
    Collider* thisCollider = nullptr;

    // Up to four points of the contact; `point` and `normal` summarise them (their mean).
    std::span<const ContactPoint> contacts;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    // Velocity of the receiving side minus that of the other side, as they met (before the
    // physics response of the step); zero for a side without a rigid body.
    Vector3 relativeVelocity{0, 0, 0};
};
} // namespace Engine
