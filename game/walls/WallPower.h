// How strong a wall is, declared for authoring; no behaviour of the game reads it.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class WallPower : int32_t
{
    Light = 0,
    Medium = 1,
    Hard = 2,
    Unreal = 3,
};

inline Engine::EnumDesc ReflectEnum(WallPower)
{
    return {"Varnello.WallPower", {{"Light", 0}, {"Medium", 1}, {"Hard", 2}, {"Unreal", 3}}};
}
} // namespace Varnello
