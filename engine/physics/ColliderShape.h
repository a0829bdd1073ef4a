// The unscaled description of a collider's shape, as a collider type reports it to the physics world.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
struct ColliderShape
{
    enum class Kind
    {
        Box,
        Sphere,
        Capsule,
    };

    Kind kind = Kind::Box;
    Vector3 size{1, 1, 1}; // box: full edge lengths
    float radius = 0.5f;   // sphere and capsule
    float height = 2.0f;   // capsule: full height, caps included
    int direction = 1;     // capsule: the axis of its height, 0 = X, 1 = Y, 2 = Z
};
} // namespace Engine
