#include "game/core/ApplicationSettings.h"

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace Varnello::Application
{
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
