// Applies the device settings once when the scene is created: the target frame rate and the
// screen's sleep time-out while the game runs.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/FrameRate.h"
#include "game/core/SleepTimeoutPreference.h"

namespace Varnello::Application
{
class ApplicationSettings : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ApplicationSettings>& b)
    {
        b.Name("Varnello.Application.ApplicationSettings")
            .Base<Engine::Component>()
            .Field("targetFrameRate", &ApplicationSettings::targetFrameRate)
            .Field("sleepTimeoutPreference", &ApplicationSettings::sleepTimeoutPreference)
            .Field("customSleepTimeoutPreference", &ApplicationSettings::customSleepTimeoutPreference);
    }

    // Applied once, in this order, when the component is created.
    void OnCreate() override;

private:
    void SetFrameRate(FrameRate rate);
    void SetSleepTimeout(SleepTimeoutPreference sleepTimeout);

    FrameRate targetFrameRate = FrameRate::_30;
    SleepTimeoutPreference sleepTimeoutPreference = SleepTimeoutPreference::Custom;
    int32_t customSleepTimeoutPreference = 300;
};
} // namespace Varnello::Application
