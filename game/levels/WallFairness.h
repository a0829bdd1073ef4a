// Whether every wall to shoot can be shot from wherever it kills. A wall to shoot is a
// destructible wall that, with the walls level with it, leaves the character no way past; the
// character may stand anywhere across the road's reachable band, and its shots fly from its
// gun's muzzle straight along the road as it runs there, each turned sideways by up to the
// weapon's scatter. From each offset where its body would run into the wall, the shots it fires
// on its way there (within their range) must meet the wall often enough to bring it down, with a
// quarter to spare, counting each shot by the share of its scatter that lands on the wall; a level
// where they do not is unfair: the player does everything right, holds the fire, and still runs
// into a wall that the shots pass by.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace Engine
{
class SplinePath;
}

namespace Varnello
{
class Character;
class WallBase;

// The figures of the character and its gun that decide where its shots go.
struct ShotLine
{
    float bodyRadius = 0; // the character's half width
    float gunSide = 0;    // the muzzle, sideways from the character's middle (+ right)
    float gunAhead = 0;   // the muzzle, ahead of the character's middle
    float runSpeed = 0;   // world units a second
    float shotDelay = 0;  // seconds between shots
    float range = 0;      // how far a shot flies
    float damage = 1;     // health a shot takes
    float scatter = 0;    // degrees a shot turns sideways at most (evenly spread)
    float shotRadius = 0; // a shot meets what it passes this close to
};

// The shot line of a character template: its capsule, its gun's muzzle as the template holds it
// (the hand at rest, the weapon as its spawn point places it), its run and its weapon; none when
// the template lacks one of them.
std::optional<ShotLine> ShotLineOf(Character& character);

// One wall of a level, in the road's terms.
struct WallSpan
{
    float distance = 0;  // of its middle along the road
    float offset = 0;    // of its middle, sideways (+ right)
    float halfWidth = 0; // across the road
    float halfDepth = 0; // along the road
    float health = 0;    // 0 for a wall that cannot be shot
    bool destructible = false;
};

// A wall standing on `road`, measured there: the nearest point of the road's centre line to its
// middle and its box collider's extent (a wall without one has no width or depth).
WallSpan SpanOnRoad(const Engine::SplinePath& road, WallBase& wall);

// A wall to shoot that a character at `offset` runs into while only `hits` of its shots meet it
// on average, where `needed` would bring it down with a quarter to spare.
struct UnfairWall
{
    size_t wall = 0; // in the list given
    float offset = 0;
    float hits = 0;
    float needed = 0;
};

// The first unfair wall of `walls` (in list order) on the road `road` whose reachable band is
// `roadWidth` wide around its centre line; none when every wall to shoot is fair.
std::optional<UnfairWall> FindUnfairWall(const Engine::SplinePath& road, float roadWidth,
                                         const std::vector<WallSpan>& walls, const ShotLine& shot);
} // namespace Varnello
