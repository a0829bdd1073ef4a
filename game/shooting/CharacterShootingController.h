// Creates the weapon in the character's hand when the run starts and, while shooting, fires one
// pooled bullet per shooting delay along the character's facing, spread by a random scatter. The
// facing is the way the road runs under the character: the lean of a swipe (its follower's
// rotation offset) turns the body, not the line of fire.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"
#include "game/shooting/WeaponSpawnPoint.h"

namespace ObjectPool
{
class ObjectPooler;
}

namespace Varnello
{
class CharacterShootingController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterShootingController>& b);

    void CreateWeapon();
    // Starts firing; a firing routine still running is stopped first, so at most one runs.
    void StartShooting();
    void StopShooting();
    void SwitchBlockShooting(bool isBlock);
    // Fires one bullet along `direction`; a shot that fell due `late` seconds of game time before
    // the frame's end leaves that much earlier: its bullet is placed on along its flight.
    void Shoot(Engine::Vector3 direction, float late = 0);
    // The weapon comes loose: it keeps its world placement under the character's parent object
    // and falls under physics.
    void DropWeapon();

    bool IsShooting() const { return isShooting; }
    bool IsShootingBlocked() const { return isShootingBlocked; }
    WeaponBase* Weapon() const { return weapon.Get(); }
    WeaponSpawnPoint* WeaponSpawn() const { return weaponSpawnPoint.Get(); }
    const std::shared_ptr<WeaponConfig>& Config() const { return weaponConfig; }
    Engine::Transform& CacheTransform();

    // `original` turned by `a` degrees about the world x axis, then by `b` about the world y
    // axis, where a and b are drawn (in this order) uniformly from [-scatter, scatter].
    static Engine::Vector3 GetScatterDirection(Engine::Vector3 original, float scatter);

private:
    ObjectPool::ObjectPooler* ObjectPooler() const;
    Engine::Routine ShootRoutine();
    // Forward along the road where the character is (its follower's lean left out).
    Engine::Vector3 Facing();
    BulletBase* CreateBullet();

    Engine::Ref<WeaponSpawnPoint> weaponSpawnPoint;
    std::shared_ptr<WeaponConfig> weaponConfig;
    Engine::Ref<WeaponBase> weapon;
    Engine::Ref<Engine::Transform> cacheTransform;
    Engine::RoutineHandle shootingRoutine;
    bool isShooting = false;
    bool isShootingBlocked = false;
};
} // namespace Varnello
