// Vibration through SDL: a device's own vibrator or a game pad's rumble, whichever SDL finds
// first. Part of the window's platform, which installs it (HapticsSetup) while it is open.
#pragma once

#include <string>

#include "engine/platform/HapticsSetup.h"

namespace Engine
{
class Vibrator final : public HapticDevice
{
public:
    Vibrator() = default;
    ~Vibrator() override;
    Vibrator(const Vibrator&) = delete;
    Vibrator& operator=(const Vibrator&) = delete;

    // Opens the first device that can vibrate. False when there is none (most desktops), with
    // `what` saying so; `what` names the device otherwise.
    bool Open(std::string& what);
    void Close();

    void Buzz(float strength, float seconds) override;

private:
    void* haptic_ = nullptr;     // SDL_Haptic
    void* controller_ = nullptr; // SDL_GameController
    bool started_ = false;
};
} // namespace Engine
