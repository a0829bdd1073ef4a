// Internal to engine/ui: the placement of UI objects on the screen, computed from the canvas
// down, and the walk over a canvas's tree that input and drawing share.
#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace Engine::detail
{
struct UILayout
{
    Matrix4 toScreen{1.0f}; // the object's local units → pixels (origin bottom-left); z unused
    Vector2 rectMin{0, 0};  // the object's rectangle in its local units, relative to its origin
    Vector2 rectSize{0, 0};
    float alpha = 1;
    const Canvas* canvas = nullptr; // nullptr: laid out on the bare screen

    Vector2 ToScreen(Vector2 local) const;
    // The local point under `pixel`; false when the placement is degenerate (a zero scale).
    bool ToLocal(Vector2 pixel, Vector2& local) const;
    bool Contains(Vector2 pixel) const;
    // Axis-aligned bounds of the rectangle's four corners, in pixels.
    Rect Bounds() const;
    // Pixels per local unit along the object's own x and y axes.
    Vector2 PixelScale() const;
};

// The full-screen layout of a canvas (also drives the canvas object's transform).
UILayout CanvasLayout(const Canvas& canvas);
// The layout of `object` below a parent laid out as `parent`. An object with a UIRect is placed
// by it (and its Transform's local position driven); an object without one keeps its parent's
// rectangle, moved, turned and scaled by its Transform.
UILayout ChildLayout(const UILayout& parent, SceneObject& object);
// The layout of any object, walking up to the nearest canvas. Objects under no canvas are laid
// out as if under a default canvas covering the screen.
UILayout LayoutOf(SceneObject& object);

// Calls visit(object, layout) for `object` and then, depth first in hierarchy order, for every
// descendant that is active and not being destroyed. Nested canvases are skipped: they are
// trees of their own. `visit` must not change the hierarchy.
template <class Visit> void VisitUITree(SceneObject& object, const UILayout& layout, Visit& visit)
{
    visit(object, layout);
    for (const auto& child : object.Children())
    {
        if (!child->ActiveInHierarchy() || child->IsDestroyRequested() || child->GetComponent<Canvas>())
            continue;
        VisitUITree(*child, ChildLayout(layout, *child), visit);
    }
}
} // namespace Engine::detail
