#include "game/core/ApplicationSettings.h"

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace Varnello::Application
{
int FramesPerSecond(FrameRate rate)
{
    switch (rate)
    {
    case FrameRate::_30: return 30;
    case FrameRate::_50: return 50;
    case FrameRate::_60: return 60;
    case FrameRate::_120: return 120;
    case FrameRate::_150: return 150;
    case FrameRate::_300: return 300;
    }
    return 60;
}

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

void ApplicationSettings::OnCreate()
{
    SetFrameRate(targetFrameRate);
    SetSleepTimeout(sleepTimeoutPreference);
}

void ApplicationSettings::SetFrameRate(FrameRate rate)
{
    Engine::Application::SetTargetFrameRate(FramesPerSecond(rate));
}

void ApplicationSettings::SetSleepTimeout(SleepTimeoutPreference sleepTimeout)
{
    Engine::Screen::SetSleepTimeout(SleepTimeoutSeconds(sleepTimeout, customSleepTimeoutPreference));
}
} // namespace Varnello::Application
