// What a UI text and a world label share: the text and the style it is drawn in, its size (the
// height of a line in the owner's units), colour and weight. A base of those components alone:
// content names them, never this.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace Engine
{
class StyledText : public Component
{
public:
    static void Reflect(TypeBuilder<StyledText>& b)
    {
        b.Name("Engine.StyledText")
            .Base<Component>()
            .Field("text", &StyledText::text)
            .Field("fontSize", &StyledText::fontSize, Range{0, 10000})
            .Field("color", &StyledText::color, Range{0, 1})
            .Field("bold", &StyledText::bold);
    }

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size < 0 ? 0 : size; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    bool Bold() const { return bold; }
    void SetBold(bool value) { bold = value; }

protected:
    StyledText(float fontSize, bool bold) : fontSize(fontSize), bold(bold) {}

private:
    std::string text;
    float fontSize;
    Color color{1, 1, 1, 1};
    bool bold;
};
} // namespace Engine
