// What the page's touch and mouse events mean to the game's pointer: the primary pointer is the
// oldest finger on the screen, else the left mouse button, as in the window. Positions come in
// as CSS pixels from the canvas's top-left corner and leave as the game's pixels from the
// bottom-left. Part of the browser backend, kept free of the browser's API so that it is tested
// on the desktop.
#pragma once

#include <vector>

#include "engine/platform/Input.h"

namespace Engine
{
class PagePointer
{
public:
    enum class Button
    {
        Left,
        Middle,
        Right,
    };

    // ---- per frame
    // Starts a new frame's events: a press and release that both came in the previous frame
    // are let go.
    void BeginFrame();

    // ---- events (x, y: CSS pixels from the canvas's top-left corner)
    void TouchDown(long id, float x, float y);
    void TouchMove(long id, float x, float y);
    // A finger lifted or taken away by the browser (a cancelled touch).
    void TouchUp(long id);
    void MouseMove(float x, float y);
    void MouseButton(Button button, bool down, float x, float y);
    // The page lost the input (hidden, out of focus): nothing stays held.
    void ReleaseAll();

    // ---- the pointer
    // The pointer after the events so far, for a canvas of `cssWidth` x `cssHeight` CSS pixels
    // drawn with `pixelWidth` x `pixelHeight` pixels. A press that began and ended within one
    // frame still shows as held for that frame, so a quick tap is not lost.
    PointerState Pointer(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) const;

private:
    struct Finger
    {
        long id;
        float x, y;
    };

    bool Held() const { return !fingers_.empty() || left_; }

    std::vector<Finger> fingers_; // in the order they went down
    bool left_ = false, right_ = false, middle_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    bool primaryDownThisFrame_ = false;
    bool tapLatched_ = false;
    float tapX_ = 0, tapY_ = 0;
};
} // namespace Engine
