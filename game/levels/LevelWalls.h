// The walls of a level, written as a short list (kind, distance along the road, sideways offset,
// health or width) and put on the road's own centre line when the level is created, so that
// what the designer wrote is where the game puts them.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/levels/WallFairness.h"
#include "game/levels/WallPlacement.h"

namespace Varnello
{
class Road;
class WallBase;
class WallWithHealth;

// On creation, each entry of `walls` becomes a copy of the template of its kind under this
// object, named after the template and the entry's position in the list ("KillingWall_3"),
// standing where Engine::SplinePlacement::PoseOfCopy puts it on the road's spline (the
// template root's own height kept); a destructible wall gets the entry's health, a killing wall
// is stretched sideways to the entry's width. The level finds them as its walls.
//
// A content file is refused, naming the entry and the field, when it lists more than MaxWalls
// walls, or an entry lies before the road's start or past its end, stands with its middle off
// the road, has a health or width out of its range or that does not fit its kind, names a kind
// whose template is missing, or stands with its middle inside another wall at the same distance;
// and, naming the entry, when a wall to shoot cannot be shot down from every offset where it
// kills (WallFairness.h; the level's character gives the body and the gun). check-content also
// refuses a level whose finish stands more than MaxRunAfterLastWall seconds of running after its
// last wall: the game plays it, but the road after the last wall is dead time.
class Level;

class LevelWalls : public Engine::Component
{
public:
    // Room for designers (the fullest level has 18) while a level is still made within a few
    // milliseconds (some 0.04 ms a wall).
    static constexpr size_t MaxWalls = 64;
    // Walls whose distances differ by less than this stand side by side.
    static constexpr float SameDistance = 1.0f;
    static constexpr float MaxRunAfterLastWall = 3; // seconds

    static void Reflect(Engine::TypeBuilder<LevelWalls>& b);

    const std::vector<WallPlacement>& Walls() const { return walls; }
    // The walls made, one per entry in list order (none where the entry's template is missing).
    const std::vector<Engine::Ref<WallBase>>& Placed() const { return placed; }
    Road* GetRoad() const { return road.Get(); }

    void OnCreate() override;
    void AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const override;

private:
    WallBase* Place(const WallPlacement& entry, size_t index);
    // The entries as the road sees them (in list order), measured on their templates.
    std::vector<WallSpan> Spans() const;
    // How wide the wall of `entry` stands across the road (0 when its template has no box).
    float SpanWidth(const WallPlacement& entry) const;
    void RefuseOverlaps(Engine::LoadContext& context, const Engine::ContentPlace& place) const;
    void CheckFairness(Engine::LoadContext& context, const Engine::ContentPlace& place) const;
    void CheckEnding(Engine::LoadContext& context, const Engine::ContentPlace& place) const;
    // The level this list of walls belongs to (on an object above it), if any.
    const Level* OwningLevel() const;

    Engine::Ref<Road> road;
    Engine::Ref<WallWithHealth> destructibleWall;
    Engine::Ref<WallBase> killingWall;
    std::vector<WallPlacement> walls;

    std::vector<Engine::Ref<WallBase>> placed;
};
} // namespace Varnello
