#include "engine/platform/PointerTracker.h"

namespace Engine
{
void PointerTracker::FingerDown(FingerId id, float x, float y)
{
    auto it = Find(id);
    if (it != fingers_.end())
    {
        it->x = x;
        it->y = y;
        return;
    }
    if (!Held())
        primaryDownThisFrame_ = true;
    fingers_.push_back(Finger{id, x, y});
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
    if (fingers_.size() == 1 && !left_ && primaryDownThisFrame_)
        LatchTap(it->x, it->y, false);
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
        if (!down && left_ && fingers_.empty() && primaryDownThisFrame_)
            LatchTap(x, y, true);
        left_ = down;
        break;
    case Button::Right: right_ = down; break;
    case Button::Middle: middle_ = down; break;
    }
}
} // namespace Engine
