// Weapons and the points that place them.
#pragma once

#include "engine/audio/AudioSource.h"
#include <memory>

#include "engine/content/Asset.h"
#include "engine/scene/Component.h"
#include "game/shooting/MuzzleFlash.h"

namespace Varnello
{
class BulletBase;
class BulletConfig;

// Marks the muzzle.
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

// Marks the place in the character's hand where the weapon is created.
class WeaponSpawnPoint : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WeaponSpawnPoint>& b)
    {
        b.Name("Varnello.WeaponSpawnPoint").Base<Engine::Component>();
    }
};

class WeaponBase : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WeaponBase>& b) { b.Name("Varnello.WeaponBase").Base<Engine::Component>(); }
    // Launches `bullet` along `target` (a firing direction).
    virtual void Shoot(BulletBase& bullet, Engine::Vector3 target) = 0;
    // The world position where bullets appear.
    virtual Engine::Vector3 GetShootPoint() = 0;
};

class CommonPistol : public WeaponBase
{
public:
    static void Reflect(Engine::TypeBuilder<CommonPistol>& b)
    {
        b.Name("Varnello.CommonPistol")
            .Base<WeaponBase>()
            .Field("shootPoint", &CommonPistol::shootPoint, Engine::Required)
            .Field("shotSound", &CommonPistol::shotSound)
            .Field("muzzleFlash", &CommonPistol::muzzleFlash);
    }
    void Shoot(BulletBase& bullet, Engine::Vector3 target) override;
    Engine::Vector3 GetShootPoint() override { return shootPoint->CacheTransform().Position(); }

private:
    Engine::Ref<ShootPoint> shootPoint;
    // Played over itself on every shot (its pitch varies, so a held fire does not drone).
    Engine::Ref<Engine::AudioSource> shotSound;
    // Flashed on every shot.
    Engine::Ref<MuzzleFlash> muzzleFlash;
};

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
