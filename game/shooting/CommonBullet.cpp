#include <fmt/format.h>

#include "engine/base/Log.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletBase.h"
#include "game/shooting/CharacterShootingController.h"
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

// ---- configuration -------------------------------------------------------------------------

void BulletConfig::Reflect(Engine::TypeBuilder<BulletConfig>& b)
{
    b.Name("Varnello.BulletConfig")
        .Base<Engine::Asset>()
        .Field("prefab", &BulletConfig::prefab, Engine::Required)
        .Field("flySpeed", &BulletConfig::flySpeed)
        .Field("damage", &BulletConfig::damage)
        .Field("lifeTime", &BulletConfig::lifeTime);
}

void WeaponConfig::Reflect(Engine::TypeBuilder<WeaponConfig>& b)
{
    b.Name("Varnello.WeaponConfig")
        .Base<Engine::Asset>()
        .Field("weaponPrefab", &WeaponConfig::weaponPrefab, Engine::Required)
        .Field("bulletConfig", &WeaponConfig::bulletConfig, Engine::Required)
        .Field("shootingDelay", &WeaponConfig::shootingDelay)
        .Field("scatter", &WeaponConfig::scatter);
}

void WeaponConfig::AfterLoad(Engine::LoadContext& context)
{
    if (scatter < 0 || scatter > 180)
        context.Fail("/fields/scatter", fmt::format("the scatter must lie between 0 and 180 degrees, not {}", scatter));
}

// ---- weapon --------------------------------------------------------------------------------

void CommonPistol::Shoot(BulletBase& bullet, Engine::Vector3 target)
{
    bullet.Fly(target);
    if (shotSound)
        shotSound->PlayOneShot();
    if (muzzleFlash)
        muzzleFlash->Play();
}

// ---- bullet --------------------------------------------------------------------------------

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

// ---- shooting controller -------------------------------------------------------------------

void CharacterShootingController::Reflect(Engine::TypeBuilder<CharacterShootingController>& b)
{
    b.Name("Varnello.CharacterShootingController")
        .Base<Engine::Component>()
        .Field("weaponSpawnPoint", &CharacterShootingController::weaponSpawnPoint, Engine::Required)
        .Field("weaponConfig", &CharacterShootingController::weaponConfig, Engine::Required);
}

ObjectPool::ObjectPooler* CharacterShootingController::ObjectPooler() const
{
    return Mediator::Instance()->ObjectPooler();
}

Engine::Transform& CharacterShootingController::CacheTransform()
{
    if (!cacheTransform)
        cacheTransform = &GetTransform();
    return *cacheTransform;
}

void CharacterShootingController::CreateWeapon()
{
    Engine::Transform& spawn = weaponSpawnPoint->GetTransform();
    // A second run start makes the weapon anew; the one still in the hand goes, so that the hand
    // never holds two (a dropped one stays where it fell).
    if (weapon && weapon->GetTransform().Parent() == &spawn)
        GetWorld()->Destroy(&weapon->Owner());
    weapon = GetWorld()->Instantiate(*weaponConfig->WeaponPrefab(), spawn.Position(), spawn.Rotation(), &spawn);
}

void CharacterShootingController::StartShooting()
{
    StopRoutine(shootingRoutine);
    shootingRoutine = StartRoutine(ShootRoutine());
    isShooting = true;
}

void CharacterShootingController::StopShooting()
{
    StopRoutine(shootingRoutine); // harmless when it has ended or never ran
    isShooting = false;
}

void CharacterShootingController::SwitchBlockShooting(bool isBlock)
{
    isShootingBlocked = isBlock;
}

Engine::Routine CharacterShootingController::ShootRoutine()
{
    // Each wait counts from the moment the previous shot fell due, so a frame longer than the
    // delay fires several shots, each at its place along the way.
    while (!isShootingBlocked)
    {
        const float late = co_await Engine::WaitForSeconds{weaponConfig->ShootingDelay()};
        Shoot(GetScatterDirection(Facing(), weaponConfig->Scatter()), late);
    }
}

Engine::Vector3 CharacterShootingController::Facing()
{
    Engine::Quaternion rotation = CacheTransform().Rotation();
    // A swipe leans the body towards it; the shots keep to the road, so that they fly where the
    // character runs from wherever on the road it is, however hard the finger pushes.
    if (auto* follower = GetComponent<Engine::SplineFollower>())
        rotation = rotation * glm::inverse(Engine::Math::Euler(follower->MotionRotationOffset()));
    return rotation * Engine::Vector3(0, 0, 1);
}

Engine::Vector3 CharacterShootingController::GetScatterDirection(Engine::Vector3 original, float scatter)
{
    float a = Engine::Random::Range(-scatter, scatter);
    float b = Engine::Random::Range(-scatter, scatter);
    return Engine::Math::Euler(a, b, 0) * original;
}

BulletBase* CharacterShootingController::CreateBullet()
{
    Engine::SceneObject* object = ObjectPooler()->GetObject(weaponConfig->BulletConfig()->Prefab()->Type());
    return object->GetComponent<BulletBase>();
}

void CharacterShootingController::Shoot(Engine::Vector3 direction, float late)
{
    if (!weapon)
        return; // no weapon yet (the run has not started) or it was dropped
    BulletBase* bullet = CreateBullet();
    bullet->CacheTransform().SetPosition(weapon->GetShootPoint());
    bullet->Init(*weaponConfig->BulletConfig());
    bullet->CacheTransform().LookAt(bullet->CacheTransform().Position() + direction);
    weapon->Shoot(*bullet, direction);
    if (late > 0)
        bullet->CatchUp(late);
}

void CharacterShootingController::DropWeapon()
{
    if (!weapon)
        return;
    weapon->GetTransform().SetParent(Owner().Parent() ? &Owner().Parent()->GetTransform() : nullptr, true);
    weapon->Owner().AddComponent<Engine::Rigidbody>();
}
} // namespace Varnello
