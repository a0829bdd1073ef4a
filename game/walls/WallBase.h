// The base of the walls that stand across the road: whether running into one kills.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
// The base of every wall.
class WallBase : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WallBase>& b)
    {
        b.Name("Varnello.WallBase").Base<Engine::Component>().Field("isKilling", &WallBase::isKilling);
    }

    // True: the character clashes when it collides with this wall.
    bool isKilling = false;
};

} // namespace Varnello
