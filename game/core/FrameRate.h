// The target frame rates the application settings offer.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace Varnello::Application
{
enum class FrameRate : int32_t
{
    _30 = 0,
    _50 = 1,
    _60 = 2,
    _120 = 3,
    _150 = 4,
    _300 = 5,
};

inline Engine::EnumDesc ReflectEnum(FrameRate)
{
    return {"Varnello.Application.FrameRate",
            {{"_30", 0}, {"_50", 1}, {"_60", 2}, {"_120", 3}, {"_150", 4}, {"_300", 5}}};
}

// Frames per second for a FrameRate value; 60 for a value outside the enumeration.
int FramesPerSecond(FrameRate rate);
} // namespace Varnello::Application
