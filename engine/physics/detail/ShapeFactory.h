// Internal to engine/physics: makes the library's collision shape of a collider.
#pragma once

#include "engine/base/Math.h"

class btCollisionShape;

namespace Engine
{
class Collider;
}

namespace Engine::detail
{
struct MadeShape
{
    btCollisionShape* shape; // owned by the caller
    float inscribedRadius;   // the largest sphere about the shape's centre that fits inside it
};

// The shape of `collider` at the world scale `scale` (each axis taken by its size). Sizes that
// are not above zero and capsule directions other than 0, 1, 2 are content errors: they are
// logged with the object's name and replaced by the smallest size or the Y axis.
MadeShape MakeShape(const Collider& collider, Vector3 scale);
} // namespace Engine::detail
