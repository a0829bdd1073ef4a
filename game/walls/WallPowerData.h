// A wall power with a number, as a record, declared for authoring; no behaviour of the game reads it.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"
#include "game/walls/WallPower.h"

namespace Varnello
{
struct WallPowerData
{
    WallPower power = WallPower::Light;
    int32_t number = 0;
    WallPower Power() const { return power; }
    int32_t Number() const { return number; }
    static void Reflect(Engine::TypeBuilder<WallPowerData>& b)
    {
        b.Name("Varnello.WallPowerData").Field("power", &WallPowerData::power).Field("number", &WallPowerData::number);
    }
};
} // namespace Varnello
