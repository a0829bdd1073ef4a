// The screen the game is shown on: size in pixels and the safe area free of cut-outs.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace Engine
{
struct ScreenRect
{
    float x = 0, y = 0, width = 0, height = 0; // pixels, origin bottom-left
};

class Screen
{
public:
    static int Width();
    static int Height();
    // The part of the screen free of notches and rounded corners (the full screen on desktop).
    static ScreenRect SafeArea();
    // The screen sleep time-out in seconds, or -1 (never sleep) / -2 (the system setting).
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    // Reads a safe area setting "x,y,width,height" (pixels, origin bottom-left; whole or decimal
    // numbers, x and y at least 0, width and height above 0). False with `error` saying what is
    // wrong, leaving `area` as it was. Whether it fits the screen is for the backend to check.
    static bool ParseSafeArea(std::string_view text, ScreenRect& area, std::string& error);
};
} // namespace Engine
