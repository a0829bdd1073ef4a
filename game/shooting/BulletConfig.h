// The bullets that a weapon fires.
#pragma once

#include "engine/content/Asset.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class BulletBase;

class BulletConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<BulletConfig>& b);

    BulletBase* Prefab() const { return prefab.Get(); }
    // Base speed factor of the launch velocity.
    float FlySpeed() const { return flySpeed; }
    // Hit points taken from the target per hit.
    float Damage() const { return damage; }
    // Seconds of game time a bullet may fly before it returns itself.
    float LifeTime() const { return lifeTime; }

private:
    Engine::Ref<BulletBase> prefab;
    float flySpeed = 0;
    float damage = 0;
    float lifeTime = 0;
};
} // namespace Varnello
