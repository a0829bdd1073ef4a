// The pointer's bookkeeping that the window's and the page's backends share: the fingers in the
// order they went down, the mouse's buttons, and a press that began and ended within one frame.
// The primary pointer is the first finger that went down while no finger was the primary one,
// else the left mouse button; a finger still down when the primary finger lifts stays an other
// finger (the game's swipe never jumps to it), and the next finger down becomes the primary one.
// Each finger is numbered as it goes down, so that the UI can follow it. Positions stay in the
// backend's own units (a finger's and the mouse's may differ) until Pointer turns them into the
// game's pixels. Part of the backends, not for game code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/platform/Input.h"

namespace Engine
{
class PointerTracker
{
public:
    // A finger as the device names it: some name it within a touch device.
    struct FingerId
    {
        int64_t device = 0;
        int64_t finger = 0;
        bool operator==(const FingerId&) const = default;
    };
    enum class Button
    {
        Left,
        Middle,
        Right,
    };

    // ---- per frame
    // Starts a new frame's events: presses that both began and ended in the previous frame are
    // let go.
    void BeginFrame();

    // ---- events
    // A finger that goes down, or one already down that moves.
    void FingerDown(FingerId id, float x, float y);
    // A finger already down that moves; an unknown finger is ignored.
    void FingerMove(FingerId id, float x, float y);
    void FingerUp(FingerId id);
    void MouseMove(float x, float y)
    {
        mouseX_ = x;
        mouseY_ = y;
    }
    void MouseButton(Button button, bool down, float x, float y);
    // Nothing stays held (the device may never send the releases). A press and release of this
    // frame still shows.
    void ReleaseHeld();
    // Lets go of the presses and releases of this frame too.
    void DropTap();

    // ---- the pointer
    // The pointer after the events so far, with `fromFinger(x, y)` and `fromMouse(x, y)` giving
    // the game's pixels of a finger's and of the mouse's position. A press that began and ended
    // within one frame still shows for that frame (held, or among the other fingers), so a quick
    // tap is not lost.
    template <class FromFinger, class FromMouse>
    PointerState Pointer(const FromFinger& fromFinger, const FromMouse& fromMouse) const
    {
        PointerState state;
        state.secondaryHeld = right_;
        state.middleHeld = middle_;
        const Finger* primary = nullptr;
        for (const Finger& finger : fingers_)
        {
            if (!finger.lifted)
                ++state.touchCount;
            if (finger.primary)
                primary = &finger;
            else if (state.otherFingerCount < PointerState::MaxOtherFingers)
                state.otherFingers[static_cast<size_t>(state.otherFingerCount++)] = {finger.number,
                                                                                     fromFinger(finger.x, finger.y)};
        }
        if (primary)
        {
            state.primaryHeld = true;
            state.primaryPosition = fromFinger(primary->x, primary->y);
        }
        else if (left_)
        {
            state.primaryHeld = true;
            state.primaryPosition = fromMouse(mouseX_, mouseY_);
        }
        else if (tapLatched_)
        {
            state.primaryHeld = true;
            state.primaryPosition = tapIsMouse_ ? fromMouse(tapX_, tapY_) : fromFinger(tapX_, tapY_);
        }
        else
            state.primaryPosition = fromMouse(mouseX_, mouseY_);
        return state;
    }

private:
    struct Finger
    {
        FingerId id;
        int number = 0; // the game's name for it (PointerState::Finger::id)
        float x = 0, y = 0;
        bool primary = false;
        bool downThisFrame = false;
        bool lifted = false; // an other finger that went down and up within this frame
    };

    bool HasPrimaryFinger() const
    {
        return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& finger) { return finger.primary; });
    }
    bool Held() const { return HasPrimaryFinger() || left_; }
    std::vector<Finger>::iterator Find(FingerId id)
    {
        return std::find_if(fingers_.begin(), fingers_.end(),
                            [id](const Finger& finger) { return finger.id == id && !finger.lifted; });
    }
    void LatchTap(float x, float y, bool mouse)
    {
        tapLatched_ = true;
        tapX_ = x;
        tapY_ = y;
        tapIsMouse_ = mouse;
    }

    std::vector<Finger> fingers_; // in the order they went down
    int nextNumber_ = 1;
    bool left_ = false, right_ = false, middle_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    bool primaryDownThisFrame_ = false; // the left button's press began in this frame
    // A primary press that began in this frame and has already ended, with where it was.
    bool tapLatched_ = false;
    float tapX_ = 0, tapY_ = 0;
    bool tapIsMouse_ = false;
};
} // namespace Engine
