// A sphere collider; under a non-uniform scale it takes the largest axis scale.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine
{
class SphereCollider final : public Collider
{
public:
    static void Reflect(TypeBuilder<SphereCollider>& b)
    {
        b.Name("Engine.SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius, Range{0, 10000});
    }

    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }

    ColliderShape Shape() const override { return {.kind = ColliderShape::Kind::Sphere, .radius = radius}; }

private:
    float radius = 0.5f;
};
} // namespace Engine
