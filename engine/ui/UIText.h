// A UI text label: a text in a font size, colour, alignment and weight, placed in its rectangle.
#pragma once

#include <string>

#include "engine/ui/StyledText.h"

namespace Engine
{
// Where the text sits in its rectangle: vertical position × horizontal position.
enum class TextAlignment
{
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

inline EnumDesc ReflectEnum(TextAlignment)
{
    return {"Engine.TextAlignment",
            {{"TopLeft", 0},
             {"TopCenter", 1},
             {"TopRight", 2},
             {"MiddleLeft", 3},
             {"MiddleCenter", 4},
             {"MiddleRight", 5},
             {"BottomLeft", 6},
             {"BottomCenter", 7},
             {"BottomRight", 8}}};
}

// 0 left, 0.5 centre, 1 right; and 0 bottom, 0.5 middle, 1 top: the point of the rectangle that
// the text block is aligned to.
Vector2 AlignmentPoint(TextAlignment alignment);

// Lines break at '\n', and with `wrap` also between words where a line would leave the
// rectangle's width; text that does not fit overflows the rectangle rather than being cut.
class UIText : public StyledText
{
public:
    static void Reflect(TypeBuilder<UIText>& b)
    {
        b.Name("Engine.UIText").Base<StyledText>().Field("alignment", &UIText::alignment).Field("wrap", &UIText::wrap);
    }

    // The font size is the height of a line in reference units (scaled with the rectangle).
    UIText() : StyledText(48, false) {}

    float Alpha() const { return GetColor().a; }
    void SetAlpha(float value)
    {
        Color color = GetColor();
        color.a = value;
        SetColor(color);
    }
    TextAlignment Alignment() const { return alignment; }
    void SetAlignment(TextAlignment value) { alignment = value; }
    bool Wrap() const { return wrap; }
    void SetWrap(bool value) { wrap = value; }

private:
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;
};
} // namespace Engine
