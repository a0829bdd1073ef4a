// A UI button: raises its click event on every completed click.
#pragma once

#include "engine/scene/Event.h"
#include "engine/ui/UIInteractable.h"

namespace Engine
{
// The button draws nothing itself: give its object a UIImage (tinted while pressed) and a
// UIText child for its caption.
class UIButton : public UIInteractable
{
public:
    static void Reflect(TypeBuilder<UIButton>& b) { b.Name("Engine.UIButton").Base<UIInteractable>(); }

    // Raised on every press-and-release inside the button, however often it comes.
    EventSink<> ClickedCallback() { return clickedCallback.Sink(); }

protected:
    void OnClick(Vector2 pixel) override;

private:
    Event<> clickedCallback;
};
} // namespace Engine
