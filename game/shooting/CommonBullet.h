// The bullet the pistol fires: launched once with a horizontal velocity, it damages the first thing
// it hits that can take damage (CommonBullet::OnCollisionBegin, where a hit becomes damage), with
// sparks at the point of impact, and goes back to the pool at a hit or at the end of its life.
#pragma once

#include "engine/scene/Routine.h"
#include "game/shooting/BulletBase.h"

namespace Engine
{
class MeshRenderer;
class Rigidbody;
struct Collision;
} // namespace Engine

namespace Varnello
{
class CommonBullet : public BulletBase
{
public:
    static void Reflect(Engine::TypeBuilder<CommonBullet>& b);

    void Init(const BulletConfig& bulletConfig) override;
    void Init(float flySpeed, float damage, float lifeTime) override;
    void Fly(Engine::Vector3 direction) override;
    void CatchUp(float seconds) override;
    void Smash(IDamageable& damageable) override;

    // Damages the first thing hit that can take damage, with sparks at the point of impact when
    // the pool keeps them; anything else is left to the physics.
    void OnCollisionBegin(const Engine::Collision& collision) override;

    Engine::Rigidbody* CacheBody();
    float FlySpeed() const { return flySpeed; }
    float Damage() const { return damage; }
    float LifeTime() const { return lifeTime; }
    float LivedTime() const { return livedTime; }

    // The launch velocity that Fly gives the bullet: `direction` without its vertical part times
    // FlySpeed × the fly speed multiplier (45) × the physics step in seconds (the direction is
    // not normalised).
    Engine::Vector3 LaunchVelocity(Engine::Vector3 direction, float physicsStep) const;

    // How long the trail behind the bullet is now: it grows with the flight up to its length.
    float TrailLength() const;

private:
    Engine::Routine FlyRoutine(Engine::Vector3 direction);
    void IncreaseLivedTime();
    void UpdateTrail();
    void PlaySparks(const Engine::Collision& collision);
    void Kill();

    float livedTime = 0;
    float flySpeedMultiplier = 45;
    Engine::Ref<Engine::Rigidbody> cacheBody;
    float flySpeed = 0;
    float damage = 0;
    float lifeTime = 0;
    bool alive = false; // between Init and the return to the pool
    // A streak behind the bullet, along its flight: the renderer's object stands behind the
    // bullet's middle and its length grows from the muzzle up to `trailLength`.
    Engine::Ref<Engine::MeshRenderer> trail;
    float trailLength = 0;
    Engine::Vector3 launchPoint{0, 0, 0};
};
} // namespace Varnello
