#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/ui/UIRect.h"

namespace Engine::detail
{
namespace
{
// A screen with no area (a minimised window) is laid out as one pixel, never divided by zero.
Vector2 ScreenPixels()
{
    return Vector2(static_cast<float>(std::max(Screen::Width(), 1)), static_cast<float>(std::max(Screen::Height(), 1)));
}

UILayout ScreenLayout(float scale, float alpha, const Canvas* canvas)
{
    Vector2 screen = ScreenPixels();
    UILayout layout;
    layout.toScreen = Math::TRS(Vector3(screen * 0.5f, 0.0f), Math::Identity(), Vector3(scale, scale, 1.0f));
    layout.rectSize = screen / scale;
    layout.rectMin = -layout.rectSize * 0.5f;
    layout.alpha = alpha;
    layout.canvas = canvas;
    return layout;
}
} // namespace

Vector2 UILayout::ToScreen(Vector2 local) const
{
    Vector4 point = toScreen * Vector4(local, 0.0f, 1.0f);
    return Vector2(point.x, point.y);
}

bool UILayout::ToLocal(Vector2 pixel, Vector2& local) const
{
    Vector2 axisX(toScreen[0]);
    Vector2 axisY(toScreen[1]);
    Vector2 origin(toScreen[3]);
    float determinant = axisX.x * axisY.y - axisX.y * axisY.x;
    if (std::abs(determinant) < 1e-12f)
        return false;
    Vector2 d = pixel - origin;
    local = Vector2(d.x * axisY.y - d.y * axisY.x, axisX.x * d.y - axisX.y * d.x) / determinant;
    return true;
}

bool UILayout::Contains(Vector2 pixel) const
{
    Vector2 local;
    if (!ToLocal(pixel, local))
        return false;
    Vector2 rectMax = rectMin + rectSize;
    return local.x >= rectMin.x && local.x <= rectMax.x && local.y >= rectMin.y && local.y <= rectMax.y;
}

Rect UILayout::Bounds() const
{
    Vector2 corners[4] = {ToScreen(rectMin), ToScreen(rectMin + Vector2(rectSize.x, 0)), ToScreen(rectMin + rectSize),
                          ToScreen(rectMin + Vector2(0, rectSize.y))};
    Vector2 low = corners[0], high = corners[0];
    for (Vector2 corner : corners)
    {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

Vector2 UILayout::PixelScale() const
{
    return Vector2(glm::length(Vector2(toScreen[0])), glm::length(Vector2(toScreen[1])));
}

UILayout CanvasLayout(const Canvas& canvas)
{
    float scale = canvas.ScaleFactor();
    Vector2 screen = ScreenPixels();
    Transform& transform = canvas.GetTransform();
    transform.SetLocalPosition(Vector3(screen * 0.5f, 0.0f));
    transform.SetLocalRotation(Math::Identity());
    transform.SetLocalScale(Vector3(scale, scale, 1.0f));
    const UIRect* root = canvas.RootRect();
    return ScreenLayout(scale, root ? root->Alpha() : 1.0f, &canvas);
}

UILayout ChildLayout(const UILayout& parent, SceneObject& object)
{
    Transform& transform = object.GetTransform();
    Vector3 local = transform.LocalPosition();
    UILayout layout;
    layout.canvas = parent.canvas;
    UIRect* rect = object.GetComponent<UIRect>();
    if (!rect)
    {
        layout.toScreen = parent.toScreen * Math::TRS(local, transform.LocalRotation(), transform.LocalScale());
        layout.rectMin = parent.rectMin;
        layout.rectSize = parent.rectSize;
        layout.alpha = parent.alpha;
        return layout;
    }

    Vector2 anchorSpan = rect->anchorMax - rect->anchorMin;
    Vector2 size = glm::max(parent.rectSize * anchorSpan + rect->sizeDelta, Vector2(0.0f));
    Vector2 reference = parent.rectMin + parent.rectSize * (rect->anchorMin + anchorSpan * rect->pivot);
    // A local position that differs from what the last layout wrote was set by someone else.
    if (rect->driven_ && Vector2(local) != rect->drivenLocal_)
        rect->anchoredPosition = Vector2(local) - reference;
    Vector2 placed = reference + rect->anchoredPosition;
    if (Vector2(local) != placed)
    {
        local = Vector3(placed, local.z);
        transform.SetLocalPosition(local);
    }
    rect->drivenLocal_ = placed;
    rect->driven_ = true;

    layout.toScreen = parent.toScreen * Math::TRS(local, transform.LocalRotation(), transform.LocalScale());
    layout.rectSize = size;
    layout.rectMin = -size * rect->pivot;
    layout.alpha = parent.alpha * rect->alpha;
    return layout;
}

UILayout LayoutOf(SceneObject& object)
{
    if (const Canvas* canvas = object.GetComponent<Canvas>())
        return CanvasLayout(*canvas);
    if (SceneObject* parent = object.Parent())
        return ChildLayout(LayoutOf(*parent), object);
    float scale = Canvas::ScaleFactorFor(ScreenPixels(), Canvas::DefaultReferenceResolution, Canvas::DefaultMatch);
    return ChildLayout(ScreenLayout(scale, 1.0f, nullptr), object);
}
} // namespace Engine::detail
