#include "engine/ui/UITweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace Engine
{
Tween UITweens::Fade(UIImage& image, float alpha, float duration)
{
    return Tweens::To([&image] { return image.Alpha(); }, [&image](float value) { image.SetAlpha(value); }, alpha,
                      duration, &image);
}

Tween UITweens::Fade(UIText& text, float alpha, float duration)
{
    return Tweens::To([&text] { return text.Alpha(); }, [&text](float value) { text.SetAlpha(value); }, alpha, duration,
                      &text);
}

Tween UITweens::Fade(UIRect& rect, float alpha, float duration)
{
    return Tweens::To([&rect] { return rect.Alpha(); }, [&rect](float value) { rect.SetAlpha(value); }, alpha, duration,
                      &rect);
}

Tween UITweens::AnchorMove(UIRect& rect, Vector2 position, float duration)
{
    return Tweens::To([&rect] { return rect.AnchoredPosition(); },
                      [&rect](Vector2 value) { rect.SetAnchoredPosition(value); }, position, duration, &rect);
}

Tween UITweens::AnchorMoveX(UIRect& rect, float x, float duration)
{
    return Tweens::To([&rect] { return rect.AnchoredPosition().x; },
                      [&rect](float value) {
                          rect.SetAnchoredPosition({value, rect.AnchoredPosition().y});
                      },
                      x, duration, &rect);
}

Tween UITweens::AnchorMoveY(UIRect& rect, float y, float duration)
{
    return Tweens::To([&rect] { return rect.AnchoredPosition().y; },
                      [&rect](float value) {
                          rect.SetAnchoredPosition({rect.AnchoredPosition().x, value});
                      },
                      y, duration, &rect);
}

Tween UITweens::RotateZ(UIRect& rect, float degrees, float duration)
{
    Transform& transform = rect.GetTransform();
    return Tweens::To([&transform] { return transform.LocalEulerAngles().z; },
                      [&transform](float value)
                      {
                          Vector3 angles = transform.LocalEulerAngles();
                          transform.SetLocalEulerAngles({angles.x, angles.y, value});
                      },
                      degrees, duration, &rect);
}
} // namespace Engine
