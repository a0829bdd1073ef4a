// A UI text label: a text in a font size, colour, alignment and weight, placed in its rectangle.
#pragma once

#include <string>

#include "engine/scene/Component.h"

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
class UIText : public Component
{
public:
    static void Reflect(TypeBuilder<UIText>& b)
    {
        b.Name("Engine.UIText")
            .Base<Component>()
            .Field("text", &UIText::text)
            .Field("fontSize", &UIText::fontSize, Range{0, 10000})
            .Field("color", &UIText::color, Range{0, 1})
            .Field("alignment", &UIText::alignment)
            .Field("bold", &UIText::bold)
            .Field("wrap", &UIText::wrap);
    }

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The height of a line in reference units (scaled with the rectangle).
    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size < 0 ? 0 : size; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    float Alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    TextAlignment Alignment() const { return alignment; }
    void SetAlignment(TextAlignment value) { alignment = value; }
    bool Bold() const { return bold; }
    void SetBold(bool value) { bold = value; }
    bool Wrap() const { return wrap; }
    void SetWrap(bool value) { wrap = value; }

private:
    std::string text;
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    bool wrap = false;
};
} // namespace Engine
