// A UI image: a sprite or a plain colour filling its rectangle, tinted, optionally with rounded
// corners, and cropped from the left by a horizontal fill amount.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace Engine
{
class UIImage : public Component
{
public:
    static void Reflect(TypeBuilder<UIImage>& b)
    {
        b.Name("Engine.UIImage")
            .Base<Component>()
            .Field("sprite", &UIImage::sprite)
            .Field("color", &UIImage::color, Range{0, 1})
            .Field("fillAmount", &UIImage::fillAmount)
            .Field("cornerRadius", &UIImage::cornerRadius);
    }

    // ---- look
    // The picture; none draws a plain rectangle of the colour.
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
    // Multiplies the sprite's pixels (or is the fill of a plain rectangle); alpha included.
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    float Alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    // Corner rounding of a plain rectangle, in reference units (sprites carry their own shape).
    float CornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float radius) { cornerRadius = radius < 0 ? 0 : radius; }

    // ---- fill: the share of the width shown, from the left edge; 1 shows all of it
    float FillAmount() const;
    // Clamped to 0..1; a value that is not a number shows nothing (0).
    void SetFillAmount(float amount);

private:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
    float cornerRadius = 0;
};
} // namespace Engine
