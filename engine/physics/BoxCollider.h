// A box collider: an axis-aligned box of the object's own space.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine
{
class BoxCollider final : public Collider
{
public:
    static void Reflect(TypeBuilder<BoxCollider>& b)
    {
        b.Name("Engine.BoxCollider").Base<Collider>().Field("size", &BoxCollider::size, Range{0, 10000});
    }

    // Full edge lengths before the object's scale.
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value)
    {
        size = value;
        ShapeChanged();
    }

    ColliderShape Shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size}; }

private:
    Vector3 size{1, 1, 1};
};
} // namespace Engine
