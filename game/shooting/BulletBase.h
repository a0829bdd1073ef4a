// The base of the bullets: pooled objects that a weapon launches along a direction and that
// damage what they smash.
#pragma once

#include "engine/scene/Component.h"
#include "game/pool/IPooledObject.h"
#include "game/shooting/BulletConfig.h"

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

} // namespace Varnello
