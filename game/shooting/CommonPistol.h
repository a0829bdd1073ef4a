// The pistol: launches a bullet from its shoot point with a shot sound and a muzzle flash.
#pragma once

#include "engine/audio/AudioSource.h"
#include "game/shooting/MuzzleFlash.h"
#include "game/shooting/ShootPoint.h"
#include "game/shooting/WeaponBase.h"

namespace Varnello
{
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
} // namespace Varnello
