// The place in the character's hand where the weapon is created.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
class WeaponSpawnPoint : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WeaponSpawnPoint>& b)
    {
        b.Name("Varnello.WeaponSpawnPoint").Base<Engine::Component>();
    }
};
} // namespace Varnello
