#include "engine/ui/UIRect.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace Engine
{
void UIRect::Relayout() const
{
    detail::LayoutOf(Owner());
}

void UIRect::SetAnchorMin(Vector2 value)
{
    Relayout();
    anchorMin = value;
    Relayout();
}

void UIRect::SetAnchorMax(Vector2 value)
{
    Relayout();
    anchorMax = value;
    Relayout();
}

void UIRect::SetAnchors(Vector2 min, Vector2 max)
{
    Relayout();
    anchorMin = min;
    anchorMax = max;
    Relayout();
}

void UIRect::SetPivot(Vector2 value)
{
    Relayout();
    pivot = value;
    Relayout();
}

Vector2 UIRect::AnchoredPosition() const
{
    Relayout();
    return anchoredPosition;
}

void UIRect::SetAnchoredPosition(Vector2 value)
{
    Relayout();
    anchoredPosition = value;
    Relayout();
}

void UIRect::SetSizeDelta(Vector2 value)
{
    Relayout();
    sizeDelta = value;
    Relayout();
}

void UIRect::SetAlpha(float value)
{
    alpha = Math::Clamp01(value);
}

float UIRect::CombinedAlpha() const
{
    return detail::LayoutOf(Owner()).alpha;
}

Rect UIRect::ScreenRect() const
{
    return detail::LayoutOf(Owner()).Bounds();
}

Vector2 UIRect::Size() const
{
    return detail::LayoutOf(Owner()).rectSize;
}

bool UIRect::ContainsScreenPoint(Vector2 pixel) const
{
    return detail::LayoutOf(Owner()).Contains(pixel);
}

Canvas* UIRect::GetCanvas() const
{
    for (SceneObject* object = &Owner(); object; object = object->Parent())
        if (Canvas* canvas = object->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

void UIRect::OnEnable()
{
    // The Transform holds the laid-out position from the start, for whoever reads it first.
    Relayout();
}
} // namespace Engine
