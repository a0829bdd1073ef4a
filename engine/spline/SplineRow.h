// Rows of copies of templates along a spline path, made by rule instead of one by one: trees on
// both sides of a road every few units, posts along a fence.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplinePath.h"

namespace Engine
{
// From `start` world units after the path's start to `stopBeforeEnd` before its end, one step
// every `spacing` units; at each step one copy at each of the sideways `offsets` (along the
// path's right). The copies take the templates of `prefabs` in turn, so a few templates make a
// varied row, and stand as SplinePlacement::PoseOfCopy puts them, under the row's object (they
// go with it).
//
// When: on creation, once (a row without a path makes nothing). Content files are refused with a row that has no path,
// no template, a spacing that is not positive or would make more than MaxCopies copies, or ends that lie off the path.
class SplineRow : public Component
{
public:
    static constexpr int MaxCopies = 4096;

    static void Reflect(TypeBuilder<SplineRow>& b)
    {
        b.Name("Engine.SplineRow")
            .Base<Component>()
            .Field("path", &SplineRow::path_)
            .Field("prefabs", &SplineRow::prefabs_)
            .Field("spacing", &SplineRow::spacing_)
            .Field("start", &SplineRow::start_)
            .Field("stopBeforeEnd", &SplineRow::stopBeforeEnd_)
            .Field("offsets", &SplineRow::offsets_, Range{-1000, 1000});
    }

    // A row made in code: its path and its rule, given before its object is first active (the
    // copies are made then).
    void SetPath(SplinePath* path) { path_ = path; }
    void SetRule(std::vector<Ref<SceneObject>> prefabs, float spacing, float start, float stopBeforeEnd,
                 std::vector<float> offsets)
    {
        prefabs_ = std::move(prefabs);
        spacing_ = spacing;
        start_ = start;
        stopBeforeEnd_ = stopBeforeEnd;
        offsets_ = std::move(offsets);
    }

    // The distances from the path's start at which the row makes its steps.
    std::vector<float> StepDistances() const;
    // The copies made, in the order they were made.
    const std::vector<Ref<SceneObject>>& Copies() const { return copies_; }

    void OnCreate() override;
    void AfterLoad(LoadContext& context, const ContentPlace& place) const override;

private:
    Ref<SplinePath> path_;
    std::vector<Ref<SceneObject>> prefabs_;
    float spacing_ = 10.0f;
    float start_ = 0.0f;
    float stopBeforeEnd_ = 0.0f;
    std::vector<float> offsets_;

    std::vector<Ref<SceneObject>> copies_;
};
} // namespace Engine
