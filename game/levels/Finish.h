// Marks the finish: the character's contacts recognise it, the progress bar reads its position.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
class Finish : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Finish>& b) { b.Name("Varnello.Finish").Base<Engine::Component>(); }

    Engine::Transform& CacheTransform()
    {
        if (!cacheTransform)
            cacheTransform = &GetTransform();
        return *cacheTransform;
    }

private:
    Engine::Ref<Engine::Transform> cacheTransform;
};
} // namespace Varnello
