// What the page's touch and mouse events mean to the game's pointer: the primary pointer is the
// oldest finger on the screen, else the left mouse button, as in the window (PointerTracker keeps
// the account for both). Positions come in as CSS pixels from the canvas's top-left corner and
// leave as the game's pixels from the bottom-left. Part of the browser backend, kept free of the browser's API so that
// it is tested on the desktop.
#pragma once

#include "engine/backends/web/PageSurface.h"
#include "engine/platform/Input.h"
#include "engine/platform/PointerTracker.h"

namespace Engine
{
class PagePointer
{
public:
    using Button = PointerTracker::Button;

    // ---- per frame
    // Starts a new frame's events: a press and release that both came in the previous frame
    // are let go.
    void BeginFrame() { tracker_.BeginFrame(); }

    // ---- events (x, y: CSS pixels from the canvas's top-left corner)
    void TouchDown(long id, float x, float y) { tracker_.FingerDown({0, id}, x, y); }
    void TouchMove(long id, float x, float y) { tracker_.FingerMove({0, id}, x, y); }
    // A finger lifted or taken away by the browser (a cancelled touch).
    void TouchUp(long id) { tracker_.FingerUp({0, id}); }
    void MouseMove(float x, float y) { tracker_.MouseMove(x, y); }
    void MouseButton(Button button, bool down, float x, float y) { tracker_.MouseButton(button, down, x, y); }
    // The page lost the input (hidden, out of focus): nothing stays held, and a tap of this
    // frame is let go too.
    void ReleaseAll()
    {
        tracker_.ReleaseHeld();
        tracker_.DropTap();
    }

    // ---- the pointer
    // The pointer after the events so far, on `surface`: fingers and the mouse land alike. A
    // press that began and ended within one frame still shows for that frame, so a quick tap is
    // not lost.
    PointerState Pointer(const PageSurface& surface) const;

private:
    PointerTracker tracker_;
};
} // namespace Engine
