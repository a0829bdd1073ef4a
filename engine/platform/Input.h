// Pointer input as the game sees it: touch fingers and the mouse, in pixels with the origin at the
// bottom-left of the screen. The platform backend (window, headless, browser) writes the state
// once per frame, in the first step of the frame (PlatformState.h); game code only reads it.
#pragma once

#include <array>

#include "engine/base/Math.h"

namespace Engine
{
struct PointerState
{
    // More fingers than any touch screen reports: what a script or recording may name.
    static constexpr int MaxTouchCount = 20;
    // A finger beside the primary one.
    struct Finger
    {
        int id = 0;          // names the finger from the frame it goes down to the frame it is lifted
        Vector2 position{0}; // pixels, origin bottom-left
        bool operator==(const Finger&) const = default;
    };
    // The other fingers kept (the game's widgets take their presses; more are counted only).
    static constexpr int MaxOtherFingers = 9;

    // The first finger that went down while no other was the primary one (the game's swipe
    // follows it until it is lifted; a finger still down then never takes its place), else the
    // left mouse button.
    bool primaryHeld = false;
    Vector2 primaryPosition{0}; // pixels, origin bottom-left
    bool secondaryHeld = false; // the right mouse button
    bool middleHeld = false;    // the middle mouse button
    int touchCount = 0;         // fingers on the screen
    // The back key: Escape on a keyboard, a phone's back button. It travels with the pointer
    // so that scripted input can press it too.
    bool backHeld = false;
    // The other fingers, in the order they went down (one that came and went within the frame
    // among them), so that the UI's widgets take their presses too.
    int otherFingerCount = 0;
    std::array<Finger, MaxOtherFingers> otherFingers{};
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
