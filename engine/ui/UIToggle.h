// A UI toggle: an on/off switch that flips on every click and reports each change.
#pragma once

#include "engine/scene/Event.h"
#include "engine/ui/UIInteractable.h"

namespace Engine
{
// Drawn as a check box in the left square of its rectangle (as high as the rectangle), with a
// check mark while on; put its caption in a UIText child beside the box.
class UIToggle : public UIInteractable
{
public:
    static void Reflect(TypeBuilder<UIToggle>& b)
    {
        b.Name("Engine.UIToggle")
            .Base<UIInteractable>()
            .Field("isOn", &UIToggle::isOn)
            .Field("boxColor", &UIToggle::boxColor, Range{0, 1})
            .Field("checkColor", &UIToggle::checkColor, Range{0, 1});
    }

    bool IsOn() const { return isOn; }
    // Raises ValueChangedCallback when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn = value; }

    Color BoxColor() const { return boxColor; }
    void SetBoxColor(Color value) { boxColor = value; }
    Color CheckColor() const { return checkColor; }
    void SetCheckColor(Color value) { checkColor = value; }

    // Raised with the new value whenever it changes (by a click or SetIsOn).
    EventSink<bool> ValueChangedCallback() { return valueChangedCallback.Sink(); }

protected:
    void OnClick(Vector2 pixel) override;

private:
    Event<bool> valueChangedCallback;

    bool isOn = false;
    Color boxColor{1, 1, 1, 1};
    Color checkColor{0.1f, 0.1f, 0.1f, 1};
};
} // namespace Engine
