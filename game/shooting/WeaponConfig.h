// The weapon a character is given: its template, its bullets, the delay between shots and their scatter.
#pragma once

#include <memory>

#include "engine/content/Asset.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class BulletConfig;
class WeaponBase;

class WeaponConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<WeaponConfig>& b);

    WeaponBase* WeaponPrefab() const { return weaponPrefab.Get(); }
    const std::shared_ptr<Varnello::BulletConfig>& BulletConfig() const { return bulletConfig; }
    float ShootingDelay() const { return shootingDelay; }
    float Scatter() const { return scatter; }
    void AfterLoad(Engine::LoadContext& context) override;

private:
    Engine::Ref<WeaponBase> weaponPrefab;
    std::shared_ptr<Varnello::BulletConfig> bulletConfig;
    float shootingDelay = 0;
    float scatter = 0; // degrees, 0..180
};
} // namespace Varnello
