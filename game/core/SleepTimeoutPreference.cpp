#include "game/core/SleepTimeoutPreference.h"

namespace Varnello::Application
{
int SleepTimeoutSeconds(SleepTimeoutPreference preference, int customSeconds)
{
    switch (preference)
    {
    case SleepTimeoutPreference::Custom: return customSeconds;
    case SleepTimeoutPreference::NeverSleep: return -1;
    case SleepTimeoutPreference::SystemSetting: return -2;
    }
    return -2;
}
} // namespace Varnello::Application
