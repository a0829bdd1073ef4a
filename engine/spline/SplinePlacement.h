// Puts its object at a distance along a spline path, moved sideways and up from the path and
// turned as the path runs there: what stands along a road (its walls, finish and end area) is
// authored as "at distance d along this path, offset x" and lands on the path's own curve.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplinePath.h"

namespace Engine
{
// Where a placement puts an object, in world space.
struct SplinePose
{
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

// The pose is the path's sample at the distance (world units from the path's start, or back
// from its end with fromEnd), moved by offset.x along the path's right and offset.y along its
// up, turned by the path's orientation and then by rotationOffset (Euler degrees):
//     position = sample.position + sample.right * offset.x + sample.up * offset.y
//     rotation = sample.rotation * Euler(rotationOffset)
// the same motion a SplineFollower applies, so a follower with the same offset passes exactly
// through a placed object. Distances outside the path are clamped to its ends; content files
// are refused when theirs lie outside it.
//
// When: on creation (a copy of a template stands where its placement puts it before any other
// hook of the copy runs its first frame); Apply puts it there again on demand.
class SplinePlacement : public Component
{
public:
    static void Reflect(TypeBuilder<SplinePlacement>& b)
    {
        b.Name("Engine.SplinePlacement")
            .Base<Component>()
            .Field("path", &SplinePlacement::path_)
            .Field("distance", &SplinePlacement::distance_)
            .Field("fromEnd", &SplinePlacement::fromEnd_)
            .Field("offset", &SplinePlacement::offset_)
            .Field("rotationOffset", &SplinePlacement::rotationOffset_);
    }

    // The pose at `distance` along `path` (see above).
    static SplinePose PoseOn(const SplinePath& path, float distance, bool fromEnd, Vector2 offset,
                             Vector3 rotationOffset = {0, 0, 0});
    // The pose of a copy of a template placed at `distance` (from the start) and `offset`: the
    // template root's own local position counts in the path's frame there (x right, y up, z
    // forward) and its rotation after the path's, so a wall whose root stands at its middle
    // height stands on the path.
    static SplinePose PoseOfCopy(const SplinePath& path, float distance, Vector2 offset, const Transform& templateRoot);

    // ---- what it places along
    void SetPath(SplinePath* path) { path_ = path; }
    SplinePath* Path() const { return path_.Get(); }
    void SetDistance(float distance, bool fromEnd = false)
    {
        distance_ = distance;
        fromEnd_ = fromEnd;
    }
    float Distance() const { return distance_; }
    bool FromEnd() const { return fromEnd_; }
    // The distance from the path's start (the path's length less the distance, with fromEnd).
    float DistanceFromStart() const;
    void SetOffset(Vector2 offset) { offset_ = offset; }
    Vector2 Offset() const { return offset_; }
    void SetRotationOffset(Vector3 degrees) { rotationOffset_ = degrees; }
    Vector3 RotationOffset() const { return rotationOffset_; }

    // Puts the object at its pose now; without a path it stays and a warning is logged.
    void Apply();

    // Content files always give the path; one made in code may get it later and then Apply.
    void OnCreate() override
    {
        if (path_)
            Apply();
    }
    // A placement in a file needs its path and a distance that lies on it.
    void AfterLoad(LoadContext& context, const ContentPlace& place) const override;

private:
    Ref<SplinePath> path_;
    float distance_ = 0.0f;
    bool fromEnd_ = false;
    Vector2 offset_{0, 0};
    Vector3 rotationOffset_{0, 0, 0};
};
} // namespace Engine
