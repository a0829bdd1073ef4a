#include "game/shooting/CharacterShootingController.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "game/core/Mediator.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletBase.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"

namespace Varnello
{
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
