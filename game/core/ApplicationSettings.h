// Applies the device settings once when the scene is created: the target frame rate and the
// screen's sleep time-out while the game runs.
#pragma once

#include "engine/scene/Component.h"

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

// Frames per second for a FrameRate value; 60 for a value outside the enumeration.
int FramesPerSecond(FrameRate rate);
// The sleep time-out in seconds (or -1 / -2) for a preference; -2 for an undefined value.
int SleepTimeoutSeconds(SleepTimeoutPreference preference, int customSeconds);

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
