// Vibration, as a platform service: the game asks for a buzz of a strength and a length; the
// installed device (a phone's vibrator or a game pad's rumble through SDL, or a recorder in
// headless runs) makes it. With no device installed, or vibration switched off, a buzz does
// nothing.
#pragma once

namespace Engine
{
class HapticDevice
{
public:
    virtual ~HapticDevice() = default;
    // A buzz of `strength` (0..1) for `seconds`.
    virtual void Rumble(float strength, float seconds) = 0;
};

class Haptics
{
public:
    // Buzzes the installed device, when vibration is on; strength clamped to 0..1, a length of
    // 0 or less does nothing.
    static void Vibrate(float strength, float seconds);
    // The player's switch (on unless switched off).
    static bool Enabled();
    static void SetEnabled(bool enabled);
    // Installs a device; the caller keeps it alive while it is installed (nullptr: none).
    static void Install(HapticDevice* device);
    static HapticDevice* Installed();
};
} // namespace Engine
