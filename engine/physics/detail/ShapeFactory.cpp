// Makes the library's collision shapes of boxes, spheres and capsules at a world scale.
#include "engine/physics/detail/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletInterop.h"

namespace Engine::detail
{
namespace
{
// Nothing thinner than this takes part; it keeps the library's shapes well formed.
constexpr float MinExtent = 1e-4f;
// The library keeps a thin skin around convex shapes for robust contacts; small boxes get a
// thinner one so that the skin never exceeds the box.
constexpr float BoxMargin = 0.04f;

std::string Describe(const Collider& collider)
{
    const TypeInfo* type = TypeRegistry::FindById(typeid(collider));
    return (type ? type->name : std::string("collider")) + " on '" + collider.Owner().Name() + "'";
}

// `value` when it is above zero, else MinExtent with an error naming the collider.
float Positive(float value, const Collider& collider, const char* what)
{
    if (value > 0.0f && std::isfinite(value))
        return std::max(value, MinExtent);
    Debug::LogError(fmt::format("The {} has a {} of {}; it must be above 0, so it is made {}.", Describe(collider),
                                what, value, MinExtent));
    return MinExtent;
}
} // namespace

MadeShape MakeShape(const Collider& collider, Vector3 scale)
{
    const ColliderShape shape = collider.Shape();
    const Vector3 k = glm::abs(scale);
    switch (shape.kind)
    {
    case ColliderShape::Kind::Box:
    {
        Vector3 half(Positive(shape.size.x * k.x, collider, "width") * 0.5f,
                     Positive(shape.size.y * k.y, collider, "height") * 0.5f,
                     Positive(shape.size.z * k.z, collider, "depth") * 0.5f);
        float smallest = std::min({half.x, half.y, half.z});
        auto* box = new btBoxShape(ToBullet(half));
        box->setMargin(std::min(BoxMargin, smallest * 0.5f));
        return {box, smallest};
    }
    case ColliderShape::Kind::Sphere:
    {
        float radius = Positive(shape.radius * std::max({k.x, k.y, k.z}), collider, "radius");
        return {new btSphereShape(radius), radius};
    }
    case ColliderShape::Kind::Capsule:
    {
        int axis = shape.direction;
        if (axis < 0 || axis > 2)
        {
            Debug::LogError(fmt::format("The {} has the direction {}; it must be 0 (X), 1 (Y) or 2 (Z), so Y is used.",
                                        Describe(collider), axis));
            axis = 1;
        }
        float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
        float radius = Positive(shape.radius * across, collider, "radius");
        float height = Positive(shape.height * k[axis], collider, "height");
        // The library measures a capsule between the centres of its caps.
        float between = std::max(0.0f, height - 2.0f * radius);
        btCollisionShape* made = axis == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(radius, between))
                                 : axis == 1 ? static_cast<btCollisionShape*>(new btCapsuleShape(radius, between))
                                             : static_cast<btCollisionShape*>(new btCapsuleShapeZ(radius, between));
        return {made, radius};
    }
    }
    return {new btSphereShape(MinExtent), MinExtent};
}
} // namespace Engine::detail
