// A capsule collider: a cylinder with half-sphere caps along one axis of the object's own space.
// Its height follows the scale of that axis, its radius the larger scale of the other two.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine
{
class CapsuleCollider final : public Collider
{
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& b)
    {
        b.Name("Engine.CapsuleCollider")
            .Base<Collider>()
            .Field("radius", &CapsuleCollider::radius, Range{0, 10000})
            .Field("height", &CapsuleCollider::height, Range{0, 10000})
            .Field("direction", &CapsuleCollider::direction);
    }

    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }
    // Full height, caps included; a height below twice the radius makes a sphere.
    float Height() const { return height; }
    void SetHeight(float value)
    {
        height = value;
        ShapeChanged();
    }
    // The axis of the height: 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return direction; }
    void SetDirection(int value)
    {
        direction = value;
        ShapeChanged();
    }

    ColliderShape Shape() const override
    {
        return {.kind = ColliderShape::Kind::Capsule, .radius = radius, .height = height, .direction = direction};
    }

private:
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;
};
} // namespace Engine
