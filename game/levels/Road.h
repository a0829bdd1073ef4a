// The road that the character follows.
//
// A content file is refused, naming the place, when the road cannot be followed as written: its
// centre line climbs or falls steeper than it runs (a vertical road), or turns back on itself
// between two points (a zig-zag), or the character's start lies off it.
#pragma once

#include "engine/scene/Component.h"
#include "game/levels/RoadData.h"

namespace Varnello
{
class Road : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Road>& b)
    {
        b.Name("Varnello.Road").Base<Engine::Component>().Field("data", &Road::data);
    }

    // A copy of the road's record.
    RoadData Data() const { return data; }

    void AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const override;

private:
    RoadData data;
};
} // namespace Varnello
