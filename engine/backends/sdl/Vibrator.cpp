#include "engine/backends/sdl/Vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
constexpr Uint32 VibrationSubsystems = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;
}

Vibrator::~Vibrator()
{
    Close();
}

bool Vibrator::Open(std::string& what)
{
    Close();
    if (SDL_InitSubSystem(VibrationSubsystems) != 0)
    {
        what = std::string("vibration cannot start: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    // A vibrator of the device itself (phones) or any haptic device that can rumble.
    for (int i = 0; i < SDL_NumHaptics(); ++i)
        if (SDL_Haptic* haptic = SDL_HapticOpen(i))
        {
            if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
            {
                haptic_ = haptic;
                const char* name = SDL_HapticName(i);
                what = name ? name : "a haptic device";
                return true;
            }
            SDL_HapticClose(haptic);
        }
    // Else a game pad with rumble motors.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* controller = SDL_GameControllerOpen(i))
            {
                if (SDL_GameControllerHasRumble(controller) == SDL_TRUE)
                {
                    controller_ = controller;
                    const char* name = SDL_GameControllerName(controller);
                    what = name ? name : "a game pad";
                    return true;
                }
                SDL_GameControllerClose(controller);
            }
    what = "no device that can vibrate";
    Close();
    return false;
}

void Vibrator::Close()
{
    if (haptic_)
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    if (controller_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    haptic_ = nullptr;
    controller_ = nullptr;
    if (started_)
        SDL_QuitSubSystem(VibrationSubsystems);
    started_ = false;
}

void Vibrator::Buzz(float strength, float seconds)
{
    Uint32 milliseconds = static_cast<Uint32>(std::lround(std::clamp(seconds, 0.0f, 10.0f) * 1000.0f));
    if (haptic_)
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), std::clamp(strength, 0.0f, 1.0f), milliseconds);
    else if (controller_)
    {
        Uint16 level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xffff));
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, milliseconds);
    }
}
} // namespace Engine
