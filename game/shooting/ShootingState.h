// Whether the character shoots.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class ShootingState : int32_t
{
    No = 0,
    Shooting = 1,
};

inline Engine::EnumDesc ReflectEnum(ShootingState)
{
    return {"Varnello.ShootingState", {{"No", 0}, {"Shooting", 1}}};
}
} // namespace Varnello
