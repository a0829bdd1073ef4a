// The result of a ray cast into the physics world.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
class Collider;
class Rigidbody;

struct RaycastHit
{
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0}; // the surface normal at the point, facing the ray's origin
    float distance = 0;      // from the ray's origin, in world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's rigid body, or nullptr
};
} // namespace Engine
