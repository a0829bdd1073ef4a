// The kinds of level creation.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class LevelLoadType : int32_t
{
    Common = 0,  // the level at the stored progress index (past the last one: a random one)
    Restart = 1, // the configuration resolved last, whatever index is passed
};

inline Engine::EnumDesc ReflectEnum(LevelLoadType)
{
    return {"Varnello.LevelLoadType", {{"Common", 0}, {"Restart", 1}}};
}
} // namespace Varnello
