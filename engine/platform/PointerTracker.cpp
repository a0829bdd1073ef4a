#include "engine/platform/PointerTracker.h"

namespace Engine
{
void PointerTracker::BeginFrame()
{
    std::erase_if(fingers_, [](const Finger& finger) { return finger.lifted; });
    for (Finger& finger : fingers_)
        finger.downThisFrame = false;
    tapLatched_ = false;
    primaryDownThisFrame_ = false;
}

void PointerTracker::FingerDown(FingerId id, float x, float y)
{
    auto it = Find(id);
    if (it != fingers_.end())
    {
        it->x = x;
        it->y = y;
        return;
    }
    Finger finger{id, nextNumber_, x, y};
    nextNumber_ = nextNumber_ == INT32_MAX ? 1 : nextNumber_ + 1;
    finger.primary = !HasPrimaryFinger();
    finger.downThisFrame = true;
    fingers_.push_back(finger);
}

void PointerTracker::FingerMove(FingerId id, float x, float y)
{
    auto it = Find(id);
    if (it == fingers_.end())
        return;
    it->x = x;
    it->y = y;
}

void PointerTracker::FingerUp(FingerId id)
{
    auto it = Find(id);
    if (it == fingers_.end())
        return;
    if (it->downThisFrame)
    {
        // A tap within the frame still shows for it: the primary one as held, another among
        // the other fingers.
        if (!it->primary)
        {
            it->lifted = true;
            return;
        }
        if (!left_)
            LatchTap(it->x, it->y, false);
    }
    fingers_.erase(it);
}

void PointerTracker::MouseButton(Button button, bool down, float x, float y)
{
    MouseMove(x, y);
    switch (button)
    {
    case Button::Left:
        if (down && !Held())
            primaryDownThisFrame_ = true;
        if (!down && left_ && !HasPrimaryFinger() && primaryDownThisFrame_)
            LatchTap(x, y, true);
        left_ = down;
        break;
    case Button::Right: right_ = down; break;
    case Button::Middle: middle_ = down; break;
    }
}

void PointerTracker::ReleaseHeld()
{
    std::erase_if(fingers_, [](const Finger& finger) { return !finger.lifted; });
    left_ = right_ = middle_ = false;
}

void PointerTracker::DropTap()
{
    std::erase_if(fingers_, [](const Finger& finger) { return finger.lifted; });
    tapLatched_ = false;
}
} // namespace Engine
