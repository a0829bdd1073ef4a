// A smooth path through control points, measured and sampled by arc length in world space.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Engine
{
// The path at one percent: where it is and how it is turned there.
struct SplineSample
{
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1}; // unit tangent in the direction of increasing percent
    Vector3 up{0, 1, 0};      // as close to world up as the tangent allows
    Vector3 right{1, 0, 0};
    Quaternion rotation{1, 0, 0, 0}; // turns +Z to forward and +Y to up
    double percent = 0.0;
};

// The curve is a centripetal Catmull-Rom spline through every control point: it passes through
// them, has no cusps or loops within a segment and stays close to its points on uneven spacing.
// Each end is continued by a mirrored phantom point, so a path of two points is a straight line.
// Points are in the object's local space; every query answers in world space through the
// object's transform.
//
// Percent is arc-length based: percent 0.5 lies half the path's length from the start. The
// arc-length table is rebuilt on the first query after the points or the object's world
// transform have changed (the check compares them, so writes through reflection count too).
// Percents outside 0..1 are clamped. Consecutive duplicate points are skipped; a path with
// fewer than two distinct points has length 0 and every sample lies on its one point.
class SplinePath : public Component
{
public:
    static void Reflect(TypeBuilder<SplinePath>& b)
    {
        b.Name("Engine.SplinePath").Base<Component>().Field("points", &SplinePath::points_);
    }

    SplinePath();
    ~SplinePath() override;

    // ---- control points (local space)
    const std::vector<Vector3>& Points() const { return points_; }
    void SetPoints(std::vector<Vector3> points) { points_ = std::move(points); }

    // ---- measuring
    // World length of the stretch between two percents (non-negative, whatever their order).
    float Length(double from = 0.0, double to = 1.0) const;
    // Distance along the path from its start to `percent`.
    float DistanceAt(double percent) const;
    // The percent at `distance` world units from the start (clamped to the path).
    double PercentAt(double distance) const;
    // The percent reached by moving `distance` world units from `fromPercent` (negative moves
    // back), clamped to 0..1.
    double Travel(double fromPercent, float distance) const;
    // The percent at which the path passes through control point `index` (clamped to the
    // points that exist; 0 for an empty path).
    double PercentOfPoint(size_t index) const;

    // ---- sampling
    SplineSample Evaluate(double percent) const;

private:
    struct Cache;
    const Cache& Current() const;

    std::vector<Vector3> points_;
    mutable std::unique_ptr<Cache> cache_;
};
} // namespace Engine
