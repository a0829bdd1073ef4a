// The muzzle of a weapon: where its bullets appear.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
class ShootPoint : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ShootPoint>& b)
    {
        b.Name("Varnello.ShootPoint").Base<Engine::Component>().Field("radius", &ShootPoint::radius);
    }
    Engine::Transform& CacheTransform()
    {
        if (!cacheTransform)
            cacheTransform = &GetTransform();
        return *cacheTransform;
    }

private:
    float radius = 0.25f;
    Engine::Ref<Engine::Transform> cacheTransform;
};
} // namespace Varnello
