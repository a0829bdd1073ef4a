#include "game/shooting/CommonBullet.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "game/core/Mediator.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/ImpactSparks.h"
#include "game/walls/IDamageable.h"

namespace Varnello
{
namespace
{
// A bullet that catches up stops this far before what it would have met, so that the next
// physics step sees it touch.
constexpr float StopShort = 0.01f;
} // namespace

void CommonBullet::Reflect(Engine::TypeBuilder<CommonBullet>& b)
{
    b.Name("Varnello.CommonBullet")
        .Base<BulletBase>()
        .Field("trail", &CommonBullet::trail)
        .Field("trailLength", &CommonBullet::trailLength);
}

Engine::Vector3 CommonBullet::LaunchVelocity(Engine::Vector3 direction, float physicsStep) const
{
    direction.y = 0;
    return direction * (flySpeed * flySpeedMultiplier * physicsStep);
}

Engine::Rigidbody* CommonBullet::CacheBody()
{
    if (!cacheBody)
        cacheBody = GetComponent<Engine::Rigidbody>();
    return cacheBody.Get();
}

void CommonBullet::Init(const BulletConfig& bulletConfig)
{
    livedTime = 0;
    flySpeed = bulletConfig.FlySpeed();
    damage = bulletConfig.Damage();
    lifeTime = bulletConfig.LifeTime();
    alive = true;
}

void CommonBullet::Init(float newFlySpeed, float newDamage, float newLifeTime)
{
    flySpeed = newFlySpeed;
    damage = newDamage;
    lifeTime = newLifeTime;
}

void CommonBullet::Fly(Engine::Vector3 direction)
{
    StartRoutine(FlyRoutine(direction));
}

Engine::Routine CommonBullet::FlyRoutine(Engine::Vector3 direction)
{
    // The physics step is read once, at launch.
    CacheBody()->SetVelocity(LaunchVelocity(direction, Engine::Time::FixedDeltaTime));
    CacheBody()->SetFreezeRotation(true);
    launchPoint = CacheTransform().Position();
    for (;;)
    {
        UpdateTrail();
        IncreaseLivedTime();
        co_await Engine::WaitForFrame{};
    }
}

void CommonBullet::CatchUp(float seconds)
{
    Engine::Rigidbody* body = CacheBody();
    if (!alive || !body || !(seconds > 0))
        return;
    const Engine::Vector3 velocity = body->Velocity();
    const float speed = glm::length(velocity);
    if (!(speed > 0))
        return;
    const Engine::Vector3 along = velocity / speed;
    const Engine::Vector3 from = CacheTransform().Position();
    float distance = speed * seconds;
    auto* collider = GetComponent<Engine::Collider>();
    auto* physics = Engine::PhysicsWorld::Of(GetWorld());
    if (collider && physics)
    {
        const Engine::ColliderShape shape = collider->Shape();
        const float radius = shape.kind == Engine::ColliderShape::Kind::Sphere ? shape.radius : 0.0f;
        Engine::RaycastHit hit;
        if (physics->Raycast(from, along, distance + radius, hit, physics->LayersTouching(collider->Layer())))
            distance = std::max(0.0f, std::min(distance, hit.distance - radius - StopShort));
    }
    CacheTransform().SetPosition(from + along * distance);
    UpdateTrail();
    livedTime += seconds;
    if (livedTime > lifeTime)
        Kill();
}

float CommonBullet::TrailLength() const
{
    return trail ? trail->size.z : 0.0f;
}

void CommonBullet::UpdateTrail()
{
    if (!trail)
        return;
    // As long as the way flown, so that it never reaches back past the muzzle.
    float length = std::min(trailLength, glm::distance(CacheTransform().Position(), launchPoint));
    trail->size.z = length;
    trail->GetTransform().SetLocalPosition(Engine::Vector3(0, 0, -0.5f * length));
}

void CommonBullet::IncreaseLivedTime()
{
    livedTime += Engine::Time::DeltaTime();
    if (livedTime > lifeTime)
        Kill();
}

void CommonBullet::Smash(IDamageable& damageable)
{
    damageable.AcceptDamage(damage);
    Kill();
}

void CommonBullet::Kill()
{
    // A bullet goes back once per flight, whichever of a hit or its life time comes first.
    if (!alive)
        return;
    alive = false;
    StopAllRoutines();
    Mediator::Instance()->ObjectPooler()->DestroyObject(&Owner());
}

void CommonBullet::OnCollisionBegin(const Engine::Collision& collision)
{
    Engine::SceneObject* other = collision.otherObject;
    if (!other || !alive)
        return;
    if (IDamageable* damageable = other->GetComponent<IDamageable>())
    {
        PlaySparks(collision);
        Smash(*damageable);
    }
}

void CommonBullet::PlaySparks(const Engine::Collision& collision)
{
    ObjectPool::ObjectPooler* pooler = Mediator::Instance()->ObjectPooler();
    if (!pooler || !pooler->HasKind(ObjectPool::PolledObjectType::ImpactSparks))
        return;
    Engine::SceneObject* sparks = pooler->GetObject(ObjectPool::PolledObjectType::ImpactSparks);
    if (ImpactSparks* spray = sparks->GetComponent<ImpactSparks>())
        spray->Play(collision.point, collision.normal);
}

} // namespace Varnello
