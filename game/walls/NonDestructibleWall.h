// A wall that swallows bullets and takes no damage.
#pragma once

#include "game/walls/IDamageable.h"
#include "game/walls/WallBase.h"

namespace Varnello
{
class NonDestructibleWall : public WallBase, public IDamageable
{
public:
    static void Reflect(Engine::TypeBuilder<NonDestructibleWall>& b)
    {
        b.Name("Varnello.NonDestructibleWall").Base<WallBase>();
    }
    void AcceptDamage(float) override {}
};
} // namespace Varnello
