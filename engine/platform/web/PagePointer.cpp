#include "engine/platform/web/PagePointer.h"

#include <algorithm>

namespace Engine
{
void PagePointer::BeginFrame()
{
    tapLatched_ = false;
    primaryDownThisFrame_ = false;
}

void PagePointer::TouchDown(long id, float x, float y)
{
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& finger) { return finger.id == id; });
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

void PagePointer::TouchMove(long id, float x, float y)
{
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& finger) { return finger.id == id; });
    if (it == fingers_.end())
        return;
    it->x = x;
    it->y = y;
}

void PagePointer::TouchUp(long id)
{
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& finger) { return finger.id == id; });
    if (it == fingers_.end())
        return;
    if (fingers_.size() == 1 && !left_ && primaryDownThisFrame_)
    {
        tapLatched_ = true;
        tapX_ = it->x;
        tapY_ = it->y;
    }
    fingers_.erase(it);
}

void PagePointer::MouseMove(float x, float y)
{
    mouseX_ = x;
    mouseY_ = y;
}

void PagePointer::MouseButton(Button button, bool down, float x, float y)
{
    mouseX_ = x;
    mouseY_ = y;
    switch (button)
    {
    case Button::Left:
        if (down && !Held())
            primaryDownThisFrame_ = true;
        if (!down && left_ && fingers_.empty() && primaryDownThisFrame_)
        {
            tapLatched_ = true;
            tapX_ = x;
            tapY_ = y;
        }
        left_ = down;
        break;
    case Button::Right: right_ = down; break;
    case Button::Middle: middle_ = down; break;
    }
}

void PagePointer::ReleaseAll()
{
    fingers_.clear();
    left_ = right_ = middle_ = false;
    tapLatched_ = false;
}

PointerState PagePointer::Pointer(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) const
{
    const float width = static_cast<float>(std::max(pixelWidth, 1));
    const float height = static_cast<float>(std::max(pixelHeight, 1));
    const float scaleX = width / std::max(cssWidth, 1.0f);
    const float scaleY = height / std::max(cssHeight, 1.0f);
    // CSS pixels from the top become pixels from the bottom, kept on the screen.
    auto toPixels = [&](float x, float y)
    {
        return Vector2(std::clamp(x * scaleX, 0.0f, width - 1.0f),
                       std::clamp(height - 1.0f - y * scaleY, 0.0f, height - 1.0f));
    };

    PointerState state;
    state.touchCount = static_cast<int>(fingers_.size());
    state.secondaryHeld = right_;
    state.middleHeld = middle_;
    if (!fingers_.empty())
    {
        state.primaryHeld = true;
        state.primaryPosition = toPixels(fingers_.front().x, fingers_.front().y);
    }
    else if (left_)
    {
        state.primaryHeld = true;
        state.primaryPosition = toPixels(mouseX_, mouseY_);
    }
    else if (tapLatched_)
    {
        state.primaryHeld = true;
        state.primaryPosition = toPixels(tapX_, tapY_);
    }
    else
        state.primaryPosition = toPixels(mouseX_, mouseY_);
    return state;
}
} // namespace Engine
