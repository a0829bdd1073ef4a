// The road that the character follows.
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

private:
    RoadData data;
};
} // namespace Varnello
