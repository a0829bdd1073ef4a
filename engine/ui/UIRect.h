// A UI rectangle: where an object sits inside its parent rectangle, by anchors, pivot, anchored
// position and size, with an alpha that multiplies down the tree.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace Engine
{
class Canvas;
namespace detail
{
struct UILayout;
UILayout ChildLayout(const UILayout& parent, SceneObject& object);
} // namespace detail

// Layout, all in reference units of the parent rectangle:
// - anchorMin / anchorMax: corners of the anchor box as fractions (0..1) of the parent rect;
// - size = parent size × (anchorMax − anchorMin) + sizeDelta (never below 0);
// - pivot: the point of the rect (fractions of its size) that the position, rotation and scale
//   refer to;
// - anchoredPosition: the pivot's offset from the anchor reference point, which is the point of
//   the anchor box at the pivot's fractions (the anchor point itself when min = max).
// Scale and rotation are the object's Transform (localScale; rotation about Z turns the rect on
// the screen, other axes fold it as seen straight on), so transform tweens and code that scales
// or turns objects work on UI alike.
//
// The Transform's local position is driven: every layout writes the pivot's position relative
// to the parent's pivot into it (the canvas makes world positions read in pixels). A change of
// the local position made by anyone else (a tween, code) is taken over into anchoredPosition at
// the next layout, so both ways of moving a rect agree and the latest change wins. Layout is
// computed when it is asked for (ScreenRect, input, drawing) and by every setter here.
class UIRect : public Component
{
public:
    static void Reflect(TypeBuilder<UIRect>& b)
    {
        b.Name("Engine.UIRect")
            .Base<Component>()
            .Field("anchorMin", &UIRect::anchorMin)
            .Field("anchorMax", &UIRect::anchorMax)
            .Field("pivot", &UIRect::pivot)
            .Field("anchoredPosition", &UIRect::anchoredPosition)
            .Field("sizeDelta", &UIRect::sizeDelta)
            .Field("alpha", &UIRect::alpha);
    }

    // ---- layout
    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 value);
    // Reads take over a pending move of the Transform first.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value);

    // ---- alpha: this rect's own factor (0..1); drawing uses the product down the tree
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    float CombinedAlpha() const;

    // ---- results
    // The bounds on the screen in pixels (origin bottom-left); of the turned rect when rotated.
    Rect ScreenRect() const;
    // The size in reference units (this rect's own units, before its scale).
    Vector2 Size() const;
    // Whether a pixel lies inside the rect (exact for turned rects).
    bool ContainsScreenPoint(Vector2 pixel) const;
    // The canvas this rect is laid out on (the nearest up the tree), or nullptr.
    Canvas* GetCanvas() const;

    void OnEnable() override;

private:
    friend detail::UILayout detail::ChildLayout(const detail::UILayout& parent, SceneObject& object);
    // Lays the rect out now, writing its Transform; takes over a pending Transform move first.
    void Relayout() const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    float alpha = 1;

    // The local position the last layout wrote, to tell a move by someone else.
    Vector2 drivenLocal_{0, 0};
    bool driven_ = false;
};
} // namespace Engine
