// The installing side of Haptics: a device that makes the buzzes, and its installation. The
// platform installs its vibration while it is open, and a headless run with a trace installs a
// recorder; tests that stand in for either include this header too. Game code asks for buzzes
// through Haptics.h and never installs a device.
#pragma once

namespace Engine
{
class HapticDevice
{
public:
    virtual ~HapticDevice() = default;
    // A buzz of `strength` (0..1) for `seconds`.
    virtual void Buzz(float strength, float seconds) = 0;
};

class HapticsSetup
{
public:
    // Installs a device; the caller keeps it alive while it is installed (nullptr: none).
    static void Install(HapticDevice* device);
    static HapticDevice* Installed();
};
} // namespace Engine
