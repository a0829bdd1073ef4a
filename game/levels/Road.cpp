#include "game/levels/Road.h"

#include <cmath>

#include <fmt/format.h>

namespace Varnello
{
namespace
{
// The sharpest turn between the directions of two stretches of the centre line, in degrees: a
// sharper one doubles back, which no steering follows.
constexpr float SharpestTurn = 90.0f;
} // namespace

void Road::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    const Engine::SplinePath* spline = data.RoadSpline();
    if (!spline)
        return; // a required reference: the loader names it
    // The points as the spline keeps them (in its own space, without repeats).
    std::vector<Engine::Vector3> points;
    std::vector<size_t> indices;
    for (size_t i = 0; i < spline->Points().size(); ++i)
        if (points.empty() || spline->Points()[i] != points.back())
        {
            points.push_back(spline->Points()[i]);
            indices.push_back(i);
        }
    std::string where = fmt::format("the road '{}'", Owner().Name());
    Engine::Vector2 previous{0, 0};
    for (size_t i = 1; i < points.size(); ++i)
    {
        Engine::Vector3 step = points[i] - points[i - 1];
        Engine::Vector2 run{step.x, step.z};
        float length = std::sqrt(run.x * run.x + run.y * run.y);
        if (std::abs(step.y) > length)
            context.Fail(place.Of("data"),
                         fmt::format("{} climbs or falls steeper than it runs between its points {} and {} "
                                     "(by {} over {:.2f}): a road is followed on the ground",
                                     where, indices[i - 1], indices[i], step.y, length));
        Engine::Vector2 direction = run / length;
        if (i > 1)
        {
            float cosine = std::clamp(direction.x * previous.x + direction.y * previous.y, -1.0f, 1.0f);
            float turn = std::acos(cosine) * 180.0f / 3.14159265f;
            if (turn > SharpestTurn)
                context.Fail(place.Of("data"),
                             fmt::format("{} turns back on itself at its point {} (by {:.0f} degrees; at most {}): "
                                         "a road that doubles back cannot be followed",
                                         where, indices[i - 1], turn, SharpestTurn));
        }
        previous = direction;
    }
    float length = spline->Length();
    if (!std::isfinite(data.startMovementOffset) || data.startMovementOffset < 0 || data.startMovementOffset >= length)
        context.Fail(place.Of("data/startMovementOffset"),
                     fmt::format("{}: the character starts at {}, off the road (0 to below its length, {:.1f})", where,
                                 data.startMovementOffset, length));
}
} // namespace Varnello
