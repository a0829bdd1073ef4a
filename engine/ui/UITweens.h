// Tweens of what lives on the UI components: fades of images, texts and rects, moves of the
// anchored position, and spins about the screen's normal.
#pragma once

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace Engine
{
class UIImage;
class UIText;
class UIRect;

// A UI object's scale, rotation and local or world position are its Transform's, so the
// Transform tweens of Tweens (ScaleUniform, LocalRotate, LocalJump, MoveY, ...) work on UI
// objects as they are; world positions of UI objects read in screen pixels. These add the rest.
// Each starts from the property's value when it starts playing and ends quietly once its
// component is destroyed; ease, loops and time follow the Tween handle's settings.
class UITweens
{
public:
    // ---- alpha
    // The image's colour alpha.
    static Tween Fade(UIImage& image, float alpha, float duration);
    // The text's colour alpha.
    static Tween Fade(UIText& text, float alpha, float duration);
    // The rect's own alpha, which multiplies down its tree.
    static Tween Fade(UIRect& rect, float alpha, float duration);

    // ---- anchored position (reference units)
    static Tween AnchorMove(UIRect& rect, Vector2 position, float duration);
    // x only; y stays free for other tweens.
    static Tween AnchorMoveX(UIRect& rect, float x, float duration);
    static Tween AnchorMoveY(UIRect& rect, float y, float duration);

    // ---- rotation
    // The rotation about Z to `degrees`, counted as a number from where it starts (read in
    // [0, 360)) rather than the shortest way: from 0, 360 turns once and 720 twice.
    static Tween RotateZ(UIRect& rect, float degrees, float duration);
};
} // namespace Engine
