// The root of a UI tree: lays out its objects on a reference resolution of 1080 × 1920 units
// scaled to the screen, and orders itself among the other canvases.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine
{
class UIRect;

// Scaling: the scale factor (pixels per reference unit) blends the width ratio and the height
// ratio of the screen to the reference resolution on a logarithmic scale,
//   scale = 2 ^ lerp(log2(screenW / referenceW), log2(screenH / referenceH), matchWidthOrHeight),
// so 0 keeps the layout's width fitting the screen, 1 its height, and 0.5 (the default) splits
// the difference evenly whatever the aspect. The canvas is then screen / scale units large.
//
// Placement: the canvas drives its own object's transform — position at the centre of the
// screen in pixels, no rotation, scale = scale factor — so that the world position of any UI
// object below it reads in screen pixels (origin bottom-left). Keep canvases at the root of the
// scene. A UIRect on the canvas object is the canvas rectangle: it always covers the screen.
//
// Input: the world's UI step hands the pointer to the buttons, toggles and dropdowns of every
// canvas once per frame (see UIInput.h).
class Canvas : public Component
{
public:
    static void Reflect(TypeBuilder<Canvas>& b)
    {
        b.Name("Engine.Canvas")
            .Base<Component>()
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortOrder", &Canvas::sortOrder);
    }

    // ---- scaling
    Vector2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { referenceResolution = resolution; }
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);
    // Pixels per reference unit on the current screen.
    float ScaleFactor() const;
    // The scale factor for a screen of `screen` pixels (each at least 1).
    static float ScaleFactorFor(Vector2 screen, Vector2 reference, float match);
    static constexpr Vector2 DefaultReferenceResolution{1080, 1920};
    static constexpr float DefaultMatch = 0.5f;
    // The canvas size in reference units: the screen divided by the scale factor.
    Vector2 Size() const;

    // ---- order: canvases draw from the lowest sort order up; the highest takes the pointer first
    int32_t SortOrder() const { return sortOrder; }
    void SetSortOrder(int32_t order) { sortOrder = order; }

    // The canvas rectangle (the UIRect on this object), or nullptr.
    UIRect* RootRect() const;

    // The canvases of `world` that are active and enabled, in drawing order: ascending sort
    // order, equal orders in the order they were enabled. `out` is cleared first.
    static void ActiveCanvases(const World& world, std::vector<Canvas*>& out);

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 referenceResolution = DefaultReferenceResolution;
    float matchWidthOrHeight = DefaultMatch;
    int32_t sortOrder = 0;
};
} // namespace Engine
