// Walls to shoot that can be shot from wherever they kill: the geometry of the check on roads
// made in code, with the real character's figures.
#include "game/levels/WallFairness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "engine/spline/SplinePath.h"

using namespace Varnello;

namespace
{
// The game's character: 0.76 wide, the muzzle 0.3 to the right, 12 units a second, 9 shots a
// second that fly 96 units.
ShotLine GameCharacter()
{
    ShotLine shot;
    shot.bodyRadius = 0.38f;
    shot.gunSide = 0.3f;
    shot.runSpeed = 12;
    shot.shotDelay = 0.11f;
    shot.range = 96;
    return shot;
}

WallSpan ToShoot(float distance, float width, float health, float offset = 0)
{
    return {distance, offset, width * 0.5f, 0.8f, health, true};
}

WallSpan ToAvoid(float distance, float offset, float width = 3.2f)
{
    return {distance, offset, width * 0.5f, 0.8f, 0, false};
}

struct Case
{
    const char* what;
    std::vector<Engine::Vector3> road;
    std::vector<WallSpan> walls;
    bool fair;
    // The first offset found unfair (the band is searched from its left edge); NaN: anywhere.
    float unfairFrom = std::nanf("");
};
} // namespace

TEST(WallFairness, AWallToShootMustBeShotDownFromEveryOffsetWhereItKills)
{
    const std::vector<Engine::Vector3> straight = {{0, 0, 0}, {0, 0, 300}};
    // A bend of 8 units sideways ending just before the wall at 150, and the same bend well before.
    const std::vector<Engine::Vector3> bendBefore = {{0, 0, 0}, {0, 0, 125}, {8, 0, 145}, {8, 0, 300}};
    const std::vector<Engine::Vector3> bendFarBefore = {{0, 0, 0}, {0, 0, 40}, {8, 0, 70}, {8, 0, 300}};
    const Case cases[] = {
        {"a wall wider than the road", straight, {ToShoot(150, 7.2f, 15)}, true},
        {"a wall as wide as the road: from its right edge the muzzle is beside it",
         straight,
         {ToShoot(150, 6, 15)},
         false,
         2.7f},
        {"more health than the shots within range can take", straight, {ToShoot(150, 7.2f, 80)}, false, -3},
        {"a wall with room beside it is a wall to avoid", straight, {ToShoot(150, 3, 40, -1.5f)}, true},
        {"a wall closing the road with a killing wall: the gun beside it at the seam",
         straight,
         {ToShoot(150, 3, 10, -1.5f), ToAvoid(150, 1.55f)},
         false,
         -0.3f},
        {"a bend right before the wall", bendBefore, {ToShoot(150, 7.2f, 15)}, false},
        {"a bend well before it", bendFarBefore, {ToShoot(150, 7.2f, 15)}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Engine::World world;
        auto* path = world.CreateObject("Road")->AddComponent<Engine::SplinePath>();
        path->SetPoints(c.road);
        std::optional<UnfairWall> unfair = FindUnfairWall(*path, 6, c.walls, GameCharacter());
        EXPECT_EQ(!unfair, c.fair);
        if (unfair && !c.fair)
        {
            EXPECT_EQ(unfair->wall, 0u);
            if (!std::isnan(c.unfairFrom))
            {
                EXPECT_NEAR(unfair->offset, c.unfairFrom, 0.051f);
            }
            EXPECT_LT(unfair->hits, unfair->needed);
        }
    }
}
