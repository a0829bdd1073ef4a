// The record of a road: its centre line, width and where on it the character starts.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/spline/SplinePath.h"

namespace Varnello
{
struct RoadData
{
    Engine::Ref<Engine::SplinePath> roadSpline;
    // The character's sideways offset stays within ± width / 2.
    float width = 0;
    float movementBeforeFinishDistance = 0;
    // Distance along the road at which the character starts.
    float startMovementOffset = 0;

    Engine::SplinePath* RoadSpline() const { return roadSpline.Get(); }
    float Width() const { return width; }
    float MovementBeforeFinishDistance() const { return movementBeforeFinishDistance; }
    float StartMovementOffset() const { return startMovementOffset; }
    // The length of the road's centre line from percent 0 to 1, measured on every call.
    float Length() const { return roadSpline->Length(0.0, 1.0); }

    static void Reflect(Engine::TypeBuilder<RoadData>& b)
    {
        b.Name("Varnello.RoadData")
            .Field("roadSpline", &RoadData::roadSpline, Engine::Required)
            .Field("width", &RoadData::width, Engine::Range{0, 100})
            .Field("movementBeforeFinishDistance", &RoadData::movementBeforeFinishDistance)
            .Field("startMovementOffset", &RoadData::startMovementOffset);
    }
};
} // namespace Varnello
