// The outcome of a level.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class LevelResult : int32_t
{
    Win = 0,
    Lose = 1,
};

inline Engine::EnumDesc ReflectEnum(LevelResult)
{
    return {"Varnello.LevelResult", {{"Win", 0}, {"Lose", 1}}};
}

std::string ToString(LevelResult result);
} // namespace Varnello
