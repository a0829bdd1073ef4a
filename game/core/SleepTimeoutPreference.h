// The screen's sleep time-outs the application settings offer.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"

namespace Varnello::Application
{
// -1 and -2 are the platform's own codes for "never sleep" and "follow the system setting".
enum class SleepTimeoutPreference : int32_t
{
    Custom = 0,
    NeverSleep = -1,
    SystemSetting = -2,
};

inline Engine::EnumDesc ReflectEnum(SleepTimeoutPreference)
{
    return {"Varnello.Application.SleepTimeoutPreference", {{"Custom", 0}, {"NeverSleep", -1}, {"SystemSetting", -2}}};
}

// The sleep time-out in seconds (or -1 / -2) for a preference; -2 for an undefined value.
int SleepTimeoutSeconds(SleepTimeoutPreference preference, int customSeconds);
} // namespace Varnello::Application
