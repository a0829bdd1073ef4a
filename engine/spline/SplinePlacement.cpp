// Placement of an object along a spline path.
#include "engine/spline/SplinePlacement.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Log.h"

namespace Engine
{
SplinePose SplinePlacement::PoseOn(const SplinePath& path, float distance, bool fromEnd, Vector2 offset,
                                   Vector3 rotationOffset)
{
    float length = path.Length();
    SplineSample sample = path.Evaluate(path.PercentAt(fromEnd ? length - distance : distance));
    SplinePose pose;
    pose.position = sample.position + sample.right * offset.x + sample.up * offset.y;
    pose.rotation = sample.rotation * Math::Euler(rotationOffset);
    return pose;
}

SplinePose SplinePlacement::PoseOfCopy(const SplinePath& path, float distance, Vector2 offset,
                                       const Transform& templateRoot)
{
    SplineSample sample = path.Evaluate(path.PercentAt(distance));
    Vector3 own = templateRoot.LocalPosition();
    SplinePose pose;
    pose.position =
        sample.position + sample.right * (offset.x + own.x) + sample.up * (offset.y + own.y) + sample.forward * own.z;
    pose.rotation = sample.rotation * templateRoot.LocalRotation();
    return pose;
}

float SplinePlacement::DistanceFromStart() const
{
    const SplinePath* path = path_.Get();
    if (!fromEnd_)
        return distance_;
    return path ? path->Length() - distance_ : 0.0f;
}

void SplinePlacement::Apply()
{
    const SplinePath* path = path_.Get();
    if (!path)
    {
        Debug::LogWarning("The spline placement on " + Owner().Name() + " has no path to place its object along.");
        return;
    }
    SplinePose pose = PoseOn(*path, distance_, fromEnd_, offset_, rotationOffset_);
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
}

void SplinePlacement::AfterLoad(LoadContext& context, const ContentPlace& place) const
{
    const SplinePath* path = path_.Get();
    if (!path)
        context.Fail(place.Of("path"), fmt::format("the placement of '{}' needs the path to place it along "
                                                   "({{\"ref\": \"<id of a SplinePath>\"}})",
                                                   Owner().Name()));
    float length = path->Length();
    const char* from = fromEnd_ ? "back from the path's end" : "from the path's start";
    if (!std::isfinite(distance_) || distance_ < 0.0f)
        context.Fail(place.Of("distance"), fmt::format("the placement of '{}' is at distance {} {}: a distance "
                                                       "along the path is 0 or more",
                                                       Owner().Name(), distance_, from));
    if (distance_ > length + 1e-3f)
        context.Fail(place.Of("distance"),
                     fmt::format("the placement of '{}' is at distance {} {}, past the other end of the path "
                                 "(it is {:.1f} units long)",
                                 Owner().Name(), distance_, from, length));
}
} // namespace Engine
