// A world-space text label: a text shown at the 3D position of its own object, always facing
// the camera, sized in world units so that it shrinks with distance, and hidden where the scene
// has something nearer in front of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/StyledText.h"

namespace Engine
{
// The label's height is `fontSize` world units times its object's world scale on y, so scaling
// the object (or undoing a parent's scale) sizes the label. It is shown only while its object is
// active and the component enabled, and not when its point is behind the camera. An outline of
// `outlineWidth` × the drawn height keeps it readable on any background.
class WorldLabel : public StyledText
{
public:
    static void Reflect(TypeBuilder<WorldLabel>& b)
    {
        b.Name("Engine.WorldLabel")
            .Base<StyledText>()
            .Field("outlineColor", &WorldLabel::outlineColor, Range{0, 1})
            .Field("outlineWidth", &WorldLabel::outlineWidth);
    }

    // The font size is in world units, bold by default.
    WorldLabel() : StyledText(0.5f, true) {}

    Color OutlineColor() const { return outlineColor; }
    void SetOutlineColor(Color value) { outlineColor = value; }
    float OutlineWidth() const { return outlineWidth; }

    // Where the label shows this frame.
    struct Placement
    {
        Vector2 pixel;    // centre of the text, pixels from the bottom-left
        float pixelSize;  // drawn line height in pixels
        float depth;      // distance along the view, for drawing far labels first
        float sceneDepth; // its depth among the scene's (-1 near to 1 far), so that what stands
                          // nearer covers it; taken a label height nearer than its point, so that
                          // the edges of what it labels never cut it
    };
    // Nothing when the label is hidden: inactive, disabled, empty, no main camera (Camera::Main),
    // or behind it.
    std::optional<Placement> ScreenPlacement() const;

    // The shown labels of `world` (active and enabled), in enabling order; `out` is cleared.
    static void ActiveLabels(const World& world, std::vector<WorldLabel*>& out);

    ~WorldLabel() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.08f;
};
} // namespace Engine
