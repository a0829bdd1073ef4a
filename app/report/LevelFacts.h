// What a created level is made of, measured on the level itself: its road, its walls in the
// road's own terms (distance along it, sideways extent), the finish, the end area, the dressing and
// the character's running and shooting figures. The level report and the overview read these.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class Level;
class WallBase;
} // namespace Varnello

namespace Breakwall
{
struct WallFacts
{
    std::string name;
    bool destructible = false;
    float distance = 0;        // of the wall's middle along the road
    float depth = 0;           // along the road
    float left = 0, right = 0; // sideways extent on the road's centre line frame (+ right)
    float health = 0;          // what a destructible wall starts with
    // The widest stretch of road left free beside it by it and the walls level with it, and
    // where that stretch's middle is (+ right).
    float room = 0;
    float roomAt = 0;
    bool spansRoad = false;      // no way past but to shoot it down
    Engine::Vector3 position{0}; // world, for the overview
    Engine::Quaternion rotation{1, 0, 0, 0};
    Engine::Ref<Varnello::WallBase> wall; // the live wall while its run lasts

    // Where the way past it is: "left", "middle" or "right".
    const char* SafeSide() const { return roomAt < -1 ? "left" : roomAt > 1 ? "right" : "middle"; }
};

struct RoadPoint
{
    float distance = 0;
    Engine::Vector3 position{0};
    Engine::Vector3 right{1, 0, 0};
    float heading = 0; // degrees about +y from +z
};

// A shape of the dressing along the road as seen from above: a box's footprint, or a round shape's
// circle, in the shape's colour.
struct DressingShape
{
    std::vector<Engine::Vector3> corners; // a box's four, in world space; none for a round shape
    Engine::Vector3 centre{0};
    float radius = 0;
    Engine::Color color{1, 1, 1, 1};
    float top = 0; // the shape's highest point, so that what stands higher is drawn over the rest
};

struct LevelFacts
{
    std::string name;  // the level copy's name
    bool peak = false; // its configuration marks it a peak of the difficulty curve
    float roadLength = 0;
    float roadWidth = 0;
    float start = 0;   // where the character starts, along the road
    float finish = 0;  // the finish gate, along the road
    float endArea = 0; // the end area's centre, along the road
    Engine::Vector3 finishPosition{0}, endAreaPosition{0};
    Engine::Quaternion finishRotation{1, 0, 0, 0};
    std::vector<RoadPoint> centre;               // every unit along the road
    Engine::Color ground{0.56f, 0.8f, 0.48f, 1}; // the setting's ground
    std::vector<DressingShape> dressing;         // lowest first
    std::vector<WallFacts> walls;                // by distance

    // The character and its weapon.
    float runSpeed = 0;
    float characterRadius = 0;
    float shotDelay = 0;
    float bulletSpeed = 0;
    float bulletRange = 0;

    // The tightest bend: the smallest radius of the centre line (over 6-unit arcs), in units.
    float TightestBend() const;
    // Walls to shoot (they span the road) and to steer around.
    int WallsToShoot() const;
    int WallsToAvoid() const;
};

// Measures `level`, which has been created and initialised (its walls stand where they will).
LevelFacts StudyLevel(Varnello::Level& level);

// The distance along `centre` of the point of the road nearest to `position`, and its sideways
// offset (+ right).
void ProjectOnRoad(const std::vector<RoadPoint>& centre, Engine::Vector3 position, float& distance, float& offset);
} // namespace Breakwall
