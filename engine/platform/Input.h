// Pointer input as the game sees it: touch fingers and the mouse, in pixels with the origin at the
// bottom-left of the screen. The platform backend (window, headless, browser) writes the state
// once per frame, in the first step of the frame (PlatformState.h); game code only reads it.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
struct PointerState
{
    // More fingers than any touch screen reports: what a script or recording may name.
    static constexpr int MaxTouchCount = 20;

    bool primaryHeld = false;   // the first finger, or the left mouse button
    Vector2 primaryPosition{0}; // pixels, origin bottom-left
    bool secondaryHeld = false; // the right mouse button
    bool middleHeld = false;    // the middle mouse button
    int touchCount = 0;         // fingers on the screen
    // The back key: Escape on a keyboard, a phone's back button. It travels with the pointer
    // so that scripted input can press it too.
    bool backHeld = false;
};

class Input
{
public:
    static bool PrimaryHeld();
    static Vector2 PrimaryPosition();
    // True in the frame the primary pointer went down / came up.
    static bool PrimaryPressedThisFrame();
    static bool PrimaryReleasedThisFrame();
    static bool SecondaryHeld();
    static bool MiddleHeld();
    static int TouchCount();
    // True in the frame the back key went down.
    static bool BackPressedThisFrame();
    // All of the above at once.
    static const PointerState& State();
};
} // namespace Engine
