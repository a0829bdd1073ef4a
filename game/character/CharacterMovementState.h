// Whether the movement controller moves the character along the road.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class CharacterMovementState : int32_t
{
    Move = 0,
    Stop = 1,
};

inline Engine::EnumDesc ReflectEnum(CharacterMovementState)
{
    return {"Varnello.CharacterMovementState", {{"Move", 0}, {"Stop", 1}}};
}
} // namespace Varnello
