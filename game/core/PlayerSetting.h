// The player's switches, one per value.
#pragma once

#include <cstdint>

namespace Varnello::Application
{
enum class PlayerSetting : int32_t
{
    Sound = 0,
    Music = 1,
    Vibration = 2,
    SharePlayData = 3, // play data sent off the device (the analytics services)
};
} // namespace Varnello::Application
