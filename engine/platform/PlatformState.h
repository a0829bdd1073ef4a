// The writing side of Input, Screen and Application: what a platform backend reports to the game
// (the pointer of the frame, the screen, whether the application is in the background) and the
// quit request it honours. Only backends, and tests that stand in for one, include this header;
// game code reads the same state through Input.h, Screen.h and Application.h.
#pragma once

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace Engine
{
class PlatformState
{
public:
    // ---- pointer
    // The pointer for the frame about to run, written once per frame: the pressed and released
    // edges compare it with the previous frame's.
    static void SetPointer(const PointerState& state);
    // Forgets the pointer and its previous frame (nothing held, no edge pending).
    static void ClearPointer();

    // ---- screen
    static void SetScreenSize(int width, int height);
    // An explicit safe area (a simulated notch); a width or height of 0 means the full screen.
    static void SetSafeArea(ScreenRect area);

    // ---- application
    static void SetPaused(bool paused);
    static bool QuitRequested();
    static void ResetQuit();
};
} // namespace Engine
