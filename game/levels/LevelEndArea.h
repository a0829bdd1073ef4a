// The area that the character walks into after the finish.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
class LevelEndArea : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelEndArea>& b)
    {
        b.Name("Varnello.LevelEndArea").Base<Engine::Component>().Field("center", &LevelEndArea::center);
    }

    Engine::Transform& CacheTransform()
    {
        if (!cacheTransform)
            cacheTransform = &GetTransform();
        return *cacheTransform;
    }

    // The point the character walks to: the area's world position plus `center`, component by
    // component (the area's rotation and scale are not applied).
    Engine::Vector3 CenterInRelativeSpace() { return CacheTransform().Position() + center; }

private:
    Engine::Vector3 center{0, 0, 0};
    Engine::Ref<Engine::Transform> cacheTransform;
};
} // namespace Varnello
