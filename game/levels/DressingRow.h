// One row of a setting's dressing: still scenery (meshes without bodies) copied along the road
// by rule, as an Engine::SplineRow makes it: from `start` units after the road's start to
// `stopBeforeEnd` before its end, every `spacing` units, a copy at each sideways offset, the
// templates taken in turn.
#pragma once

#include <vector>

#include "engine/base/Reflection.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Varnello
{
struct DressingRow
{
    std::vector<Engine::Ref<Engine::SceneObject>> prefabs;
    float spacing = 14;
    float start = 8;
    float stopBeforeEnd = 40;
    std::vector<float> offsets;

    static void Reflect(Engine::TypeBuilder<DressingRow>& b)
    {
        b.Name("Varnello.DressingRow")
            .Field("prefabs", &DressingRow::prefabs)
            .Field("spacing", &DressingRow::spacing, Engine::Range{0.5f, 10000})
            .Field("start", &DressingRow::start, Engine::Range{0, 100000})
            .Field("stopBeforeEnd", &DressingRow::stopBeforeEnd, Engine::Range{0, 100000})
            .Field("offsets", &DressingRow::offsets, Engine::Range{-1000, 1000});
    }
};
} // namespace Varnello
