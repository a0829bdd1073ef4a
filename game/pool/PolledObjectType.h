// The kinds of pooled objects.
#pragma once

#include "engine/base/Reflection.h"

namespace ObjectPool
{
enum class PolledObjectType : int32_t
{
    CommonBullet = 0,
    ImpactSparks = 1, // the sparks where a bullet strikes
};

inline Engine::EnumDesc ReflectEnum(PolledObjectType)
{
    return {"ObjectPool.PolledObjectType", {{"CommonBullet", 0}, {"ImpactSparks", 1}}};
}

std::string ToString(PolledObjectType type);
} // namespace ObjectPool
