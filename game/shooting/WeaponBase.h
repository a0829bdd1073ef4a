// The base of the weapons: a weapon launches the bullets it is handed from its shoot point.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Varnello
{
class BulletBase;

class WeaponBase : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WeaponBase>& b) { b.Name("Varnello.WeaponBase").Base<Engine::Component>(); }
    // Launches `bullet` along `target` (a firing direction).
    virtual void Shoot(BulletBase& bullet, Engine::Vector3 target) = 0;
    // The world position where bullets appear.
    virtual Engine::Vector3 GetShootPoint() = 0;
};
} // namespace Varnello
