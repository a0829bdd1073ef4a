#include "game/levels/WallFairness.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplinePath.h"
#include "game/character/Character.h"
#include "game/shooting/BulletBase.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"
#include "game/walls/WallBase.h"
#include "game/walls/WallWithHealth.h"

namespace Varnello
{
namespace
{
// Whether the walls level with `walls[index]` (it included) close the whole band to the body.
bool LeavesNoWayPast(const std::vector<WallSpan>& walls, size_t index, float half, float radius)
{
    const WallSpan& wall = walls[index];
    std::vector<std::pair<float, float>> closed;
    for (const WallSpan& other : walls)
        if (std::abs(other.distance - wall.distance) <= wall.halfDepth + other.halfDepth)
            closed.emplace_back(other.offset - other.halfWidth - radius, other.offset + other.halfWidth + radius);
    std::sort(closed.begin(), closed.end());
    float open = -half; // the band is closed from its left edge to here
    for (auto [from, to] : closed)
    {
        if (from > open)
            return false;
        open = std::max(open, to);
    }
    return open >= half;
}

// The share of a shot crossing the wall's line at `across` (from its middle) with a sideways
// spread of +-`spread` that lands on a wall reaching `reach` either side of its middle.
float ShareOnWall(float across, float spread, float reach)
{
    if (spread <= 1e-6f)
        return std::abs(across) <= reach ? 1.0f : 0.0f;
    float covered = std::min(across + spread, reach) - std::max(across - spread, -reach);
    return std::clamp(covered / (2 * spread), 0.0f, 1.0f);
}

// How many of the shots fired by a character running at `offset` towards `wall` meet it, on
// average, before the body reaches it.
float HitsFrom(const Engine::SplinePath& road, const WallSpan& wall, float offset, const ShotLine& shot)
{
    float length = road.Length();
    Engine::SplineSample at = road.Evaluate(road.PercentAt(std::clamp(wall.distance, 0.0f, length)));
    Engine::Vector3 middle = at.position + at.right * wall.offset;
    float step = shot.runSpeed * shot.shotDelay;
    float spreadPerUnit = std::tan(glm::radians(std::clamp(shot.scatter, 0.0f, 89.0f)));
    float hits = 0;
    // From the last shot before the body meets the wall's face, back along the road.
    for (float from = wall.distance - wall.halfDepth - shot.bodyRadius - shot.gunAhead; from >= 0; from -= step)
    {
        Engine::SplineSample firing = road.Evaluate(road.PercentAt(from));
        Engine::Vector3 muzzle =
            firing.position + firing.right * (offset + shot.gunSide) + firing.forward * shot.gunAhead;
        // Where the line of fire crosses the wall's plane.
        float facing = glm::dot(firing.forward, at.forward);
        if (facing <= 1e-3f)
            break; // the road has turned away: no shot from here on reaches the wall
        float along = glm::dot(middle - muzzle, at.forward) / facing;
        if (along > shot.range)
            break;
        if (along < 0)
            continue;
        Engine::Vector3 crossing = muzzle + firing.forward * along;
        hits +=
            ShareOnWall(glm::dot(crossing - middle, at.right), along * spreadPerUnit, wall.halfWidth + shot.shotRadius);
    }
    return hits;
}
} // namespace

WallSpan SpanOnRoad(const Engine::SplinePath& road, WallBase& wall)
{
    Engine::Transform& transform = wall.GetTransform();
    Engine::Vector3 position = transform.Position();
    // The nearest point of the road, by a coarse walk and then a fine one around it.
    float length = road.Length();
    float best = 0;
    float bestAway = 1e30f;
    auto look = [&](float from, float to, float step)
    {
        for (float at = std::max(0.0f, from); at <= std::min(length, to); at += step)
            if (float away = glm::length(road.Evaluate(road.PercentAt(at)).position - position); away < bestAway)
            {
                bestAway = away;
                best = at;
            }
    };
    look(0, length, 1.0f);
    look(best - 1, best + 1, 0.02f);
    Engine::SplineSample sample = road.Evaluate(road.PercentAt(best));
    WallSpan span;
    span.distance = best;
    span.offset = glm::dot(position - sample.position, sample.right);
    if (auto* box = wall.GetComponent<Engine::BoxCollider>())
    {
        Engine::Vector3 scale = transform.LossyScale();
        span.halfWidth = box->Size().x * std::abs(scale.x) * 0.5f;
        span.halfDepth = box->Size().z * std::abs(scale.z) * 0.5f;
    }
    if (auto* withHealth = dynamic_cast<WallWithHealth*>(&wall))
    {
        span.destructible = true;
        span.health = withHealth->StartHealth();
    }
    return span;
}

std::optional<ShotLine> ShotLineOf(Character& character)
{
    CharacterShootingController* shooting = character.ShootingController();
    auto* capsule = character.GetComponent<Engine::CapsuleCollider>();
    if (!shooting || !capsule || !character.Config() || !shooting->Config() || !shooting->WeaponSpawn() ||
        !shooting->Config()->WeaponPrefab() || !shooting->Config()->BulletConfig())
        return std::nullopt;
    const WeaponConfig& weapon = *shooting->Config();
    const BulletConfig& bullet = *weapon.BulletConfig();
    // The muzzle in the character's frame: the spawn point's place in the hand, and the muzzle's
    // place in the weapon's template, turned as the spawn point turns the weapon.
    Engine::Transform& root = character.GetTransform();
    Engine::Transform& spawn = shooting->WeaponSpawn()->GetTransform();
    WeaponBase& prefab = *weapon.WeaponPrefab();
    Engine::Transform& weaponRoot = prefab.GetTransform();
    Engine::Vector3 inWeapon = glm::inverse(weaponRoot.Rotation()) * (prefab.GetShootPoint() - weaponRoot.Position());
    Engine::Vector3 muzzle = spawn.Position() + spawn.Rotation() * inWeapon;
    Engine::Vector3 inCharacter = glm::inverse(root.Rotation()) * (muzzle - root.Position());
    ShotLine line;
    line.bodyRadius = capsule->Radius();
    line.gunSide = inCharacter.x;
    line.gunAhead = inCharacter.z;
    line.runSpeed = character.Config()->MovementSpeed();
    line.shotDelay = weapon.ShootingDelay();
    line.range = bullet.FlySpeed() * bullet.LifeTime();
    line.damage = bullet.Damage();
    line.scatter = weapon.Scatter();
    if (const BulletBase* shotPrefab = bullet.Prefab())
        if (auto* sphere = shotPrefab->GetComponent<Engine::SphereCollider>())
            line.shotRadius = sphere->Radius();
    return line;
}

std::optional<UnfairWall> FindUnfairWall(const Engine::SplinePath& road, float roadWidth,
                                         const std::vector<WallSpan>& walls, const ShotLine& shot)
{
    float half = roadWidth * 0.5f;
    if (shot.runSpeed <= 0 || shot.shotDelay <= 0 || shot.damage <= 0 || road.Length() <= 0)
        return std::nullopt;
    constexpr float Step = 0.05f; // across the band
    for (size_t i = 0; i < walls.size(); ++i)
    {
        const WallSpan& wall = walls[i];
        if (!wall.destructible || !LeavesNoWayPast(walls, i, half, shot.bodyRadius))
            continue;
        float needed = wall.health / shot.damage * 1.25f;
        // Every offset of the band where the body meets the wall, its ends included.
        float from = std::max(-half, wall.offset - wall.halfWidth - shot.bodyRadius);
        float to = std::min(half, wall.offset + wall.halfWidth + shot.bodyRadius);
        for (float offset = from;; offset = std::min(to, offset + Step))
        {
            float hits = HitsFrom(road, wall, offset, shot);
            if (hits < needed)
                return UnfairWall{i, offset, hits, needed};
            if (offset >= to)
                break;
        }
    }
    return std::nullopt;
}
} // namespace Varnello
