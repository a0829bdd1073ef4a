// A world-space text label: a text shown at the 3D position of its own object, always facing
// the camera, sized in world units so that it shrinks with distance, and hidden where the scene
// has something nearer in front of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine
{
// The label's height is `fontSize` world units times its object's world scale on y, so scaling
// the object (or undoing a parent's scale) sizes the label. It is shown only while its object is
// active and the component enabled, and not when its point is behind the camera. An outline of
// `outlineWidth` × the drawn height keeps it readable on any background.
class WorldLabel : public Component
{
public:
    static void Reflect(TypeBuilder<WorldLabel>& b)
    {
        b.Name("Engine.WorldLabel")
            .Base<Component>()
            .Field("text", &WorldLabel::text)
            .Field("fontSize", &WorldLabel::fontSize, Range{0, 10000})
            .Field("color", &WorldLabel::color, Range{0, 1})
            .Field("outlineColor", &WorldLabel::outlineColor, Range{0, 1})
            .Field("outlineWidth", &WorldLabel::outlineWidth)
            .Field("bold", &WorldLabel::bold);
    }

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size < 0 ? 0 : size; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    Color OutlineColor() const { return outlineColor; }
    void SetOutlineColor(Color value) { outlineColor = value; }
    float OutlineWidth() const { return outlineWidth; }
    bool Bold() const { return bold; }
    void SetBold(bool value) { bold = value; }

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
    std::string text;
    float fontSize = 0.5f;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.08f;
    bool bold = true;
};
} // namespace Engine
