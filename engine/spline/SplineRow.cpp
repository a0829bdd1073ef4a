// Rows of copies along a spline path.
#include "engine/spline/SplineRow.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "engine/spline/SplinePlacement.h"

namespace Engine
{
std::vector<float> SplineRow::StepDistances() const
{
    std::vector<float> steps;
    const SplinePath* path = path_.Get();
    if (!path || !(spacing_ > 0.0f))
        return steps;
    float last = path->Length() - stopBeforeEnd_;
    // Counted rather than summed, so that long rows do not drift.
    for (int i = 0; start_ + spacing_ * static_cast<float>(i) <= last + 1e-4f; ++i)
    {
        if (static_cast<int>(steps.size()) * static_cast<int>(offsets_.size()) >= MaxCopies)
            break;
        steps.push_back(start_ + spacing_ * static_cast<float>(i));
    }
    return steps;
}

void SplineRow::OnCreate()
{
    // Content files always give the path; a row made in code without one makes nothing.
    const SplinePath* path = path_.Get();
    World* world = GetWorld();
    if (!path || !world)
        return;
    size_t made = 0;
    for (float distance : StepDistances())
        for (float offset : offsets_)
        {
            const SceneObject* prefab = prefabs_.empty() ? nullptr : prefabs_[made++ % prefabs_.size()].Get();
            if (!prefab)
                continue;
            SplinePose pose = SplinePlacement::PoseOfCopy(*path, distance, {offset, 0.0f}, prefab->GetTransform());
            copies_.emplace_back(world->Instantiate(*prefab, pose.position, pose.rotation, &GetTransform()));
        }
}

void SplineRow::AfterLoad(LoadContext& context, const ContentPlace& place) const
{
    const SplinePath* path = path_.Get();
    if (!path)
        context.Fail(place.Of("path"), fmt::format("the row on '{}' needs the path to make its copies along "
                                                   "({{\"ref\": \"<id of a SplinePath>\"}})",
                                                   Owner().Name()));
    if (prefabs_.empty())
        context.Fail(place.Of("prefabs"), fmt::format("the row on '{}' needs at least one template to copy "
                                                      "(\"prefabs\": [\"<template path>\"])",
                                                      Owner().Name()));
    for (size_t i = 0; i < prefabs_.size(); ++i)
        if (!prefabs_[i])
            context.Fail(place.Of(fmt::format("prefabs/{}", i)),
                         fmt::format("the row on '{}' has no template at position {}", Owner().Name(), i));
    if (offsets_.empty())
        context.Fail(place.Of("offsets"), fmt::format("the row on '{}' needs at least one sideways offset "
                                                      "(\"offsets\": [-4, 4] for both sides)",
                                                      Owner().Name()));
    if (!std::isfinite(spacing_) || spacing_ <= 0.0f)
        context.Fail(place.Of("spacing"),
                     fmt::format("the row on '{}' has spacing {}; it must be above 0", Owner().Name(), spacing_));
    float length = path->Length();
    if (!std::isfinite(start_) || start_ < 0.0f || start_ > length)
        context.Fail(place.Of("start"), fmt::format("the row on '{}' starts at {}, off the path (0 to {:.1f})",
                                                    Owner().Name(), start_, length));
    if (!std::isfinite(stopBeforeEnd_) || stopBeforeEnd_ < 0.0f || stopBeforeEnd_ > length)
        context.Fail(place.Of("stopBeforeEnd"), fmt::format("the row on '{}' stops {} before the path's end, off "
                                                            "the path (0 to {:.1f})",
                                                            Owner().Name(), stopBeforeEnd_, length));
    double steps = std::floor((length - stopBeforeEnd_ - start_) / spacing_) + 1.0;
    if (steps * static_cast<double>(offsets_.size()) > MaxCopies)
        context.Fail(place.Of("spacing"),
                     fmt::format("the row on '{}' would make {:.0f} copies; at most {} are "
                                 "made, so make the spacing wider",
                                 Owner().Name(), steps * static_cast<double>(offsets_.size()), MaxCopies));
}
} // namespace Engine
