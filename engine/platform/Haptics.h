// Vibration, as a platform service: the game asks for a buzz of a strength and a length; the
// installed device (a phone's vibrator or a game pad's rumble through SDL, or a recorder in
// headless runs) makes it. With no device installed, or vibration switched off, a buzz does
// nothing. Devices are installed through HapticsSetup.h.
#pragma once

namespace Engine
{
class Haptics
{
public:
    // Buzzes the installed device, when vibration is on; strength clamped to 0..1, a length of
    // 0 or less does nothing.
    static void Vibrate(float strength, float seconds);
    // The player's switch (on unless switched off).
    static bool Enabled();
    static void SetEnabled(bool enabled);
};
} // namespace Engine
