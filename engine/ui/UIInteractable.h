// The base of the UI widgets that take the pointer (buttons, toggles, dropdowns): whether they
// accept it, whether they are being pressed, and the tint that shows it.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace Engine
{
class UIInput;

// A widget is hit through its object's rectangle. A press on it, held and released while the
// pointer is still over it, is a click; releasing elsewhere cancels. While pressed (and the
// pointer is over it) drawing multiplies the object's image by `pressedTint`; a widget that is
// not interactable takes no pointer and is drawn with `disabledTint`. A click plays `clickSound`
// when the widget has one.
class UIInteractable : public Component
{
public:
    static void Reflect(TypeBuilder<UIInteractable>& b)
    {
        b.Name("Engine.UIInteractable")
            .Base<Component>()
            .Field("interactable", &UIInteractable::interactable)
            .Field("pressedTint", &UIInteractable::pressedTint)
            .Field("disabledTint", &UIInteractable::disabledTint)
            .Field("clickSound", &UIInteractable::clickSound)
            .Field("keepsPress", &UIInteractable::keepsPress);
    }

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Pressed, and the pointer is over the widget now.
    bool IsPressed() const { return pressed_ && pointerOver_; }
    // White, `pressedTint` or `disabledTint`, as the widget is now.
    Color CurrentTint() const;
    // Whether a press that begins on the widget (or on its open list) is the widget's alone.
    bool KeepsPress() const { return keepsPress; }
    void SetKeepsPress(bool value) { keepsPress = value; }

    void OnDisable() override;

protected:
    // A completed click on the widget at `pixel`.
    virtual void OnClick(Vector2 pixel) = 0;

private:
    friend class UIInput;

    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    // Played (as a one-shot, so that it outlives a screen the click closes) on every click.
    Ref<AudioSource> clickSound;
    // A press that begins on the widget, or on a dropdown's open list, is the widget's alone:
    // the game's own reading of the pointer passes it by until it is lifted
    // (UIInput::PressKeptByWidget). A pause button
    // keeps its presses, so that pressing it neither starts the level nor fires.
    bool keepsPress = false;

    bool pressed_ = false;
    bool pointerOver_ = false;
};
} // namespace Engine
