// One wall of a level as its designer writes it: what kind, how far along the road, how far to
// the side, and its health or width.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class WallKind : int32_t
{
    // A wall with health that bullets shoot down; it kills until it bursts.
    Destructible = 0,
    // A wall that bullets cannot hurt; it kills, so the character steers around it.
    Killing = 1,
};

inline Engine::EnumDesc ReflectEnum(WallKind)
{
    return {"Varnello.WallKind", {{"Destructible", 0}, {"Killing", 1}}};
}

std::string ToString(WallKind kind);

struct WallPlacement
{
    WallKind kind = WallKind::Destructible;
    // World units along the road's centre line from its start.
    float distance = 0;
    // Sideways from the centre line, + to the right; the wall's middle stays on the road.
    float offset = 0;
    // A destructible wall's health (0 keeps its template's).
    float health = 0;
    // A killing wall's width in world units (0 keeps its template's).
    float width = 0;

    static void Reflect(Engine::TypeBuilder<WallPlacement>& b)
    {
        b.Name("Varnello.WallPlacement")
            .Field("kind", &WallPlacement::kind)
            .Field("distance", &WallPlacement::distance)
            .Field("offset", &WallPlacement::offset)
            .Field("health", &WallPlacement::health, Engine::Range{0, 100000})
            .Field("width", &WallPlacement::width, Engine::Range{0, 100});
    }
};
} // namespace Varnello
