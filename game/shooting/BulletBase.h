// The bullets: pooled objects launched once with a horizontal velocity that damage the first
// thing they hit that can take damage.
#pragma once

#include "engine/scene/Component.h"
#include "game/pool/IPooledObject.h"
#include "game/shooting/BulletConfig.h"

namespace Engine
{
class MeshRenderer;
class Rigidbody;
struct Collision;
} // namespace Engine

namespace Varnello
{
class IDamageable;

class BulletBase : public Engine::Component, public ObjectPool::IPooledObject
{
public:
    static void Reflect(Engine::TypeBuilder<BulletBase>& b)
    {
        b.Name("Varnello.BulletBase")
            .Base<Engine::Component>()
            .Field("polledObjectType", &BulletBase::polledObjectType);
    }

    ObjectPool::PolledObjectType Type() const final { return polledObjectType; }
    Engine::Transform& CacheTransform()
    {
        if (!cacheTransform)
            cacheTransform = &GetTransform();
        return *cacheTransform;
    }

    virtual void Init(const BulletConfig& bulletConfig) = 0;
    virtual void Init(float flySpeed, float damage, float lifeTime) = 0;
    virtual void Fly(Engine::Vector3 direction) = 0;
    // A bullet launched `seconds` of game time late moves on to where its flight would have
    // taken it by now, stopping short of the first thing in its way (which it meets in the next
    // physics step); those seconds count towards its life time.
    virtual void CatchUp(float seconds) = 0;
    virtual void Smash(IDamageable& damageable) = 0;

private:
    Engine::Ref<Engine::Transform> cacheTransform;
    ObjectPool::PolledObjectType polledObjectType = ObjectPool::PolledObjectType::CommonBullet;
};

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
