#include "engine/ui/UIInteractable.h"

namespace Engine
{
void UIInteractable::SetInteractable(bool value)
{
    interactable = value;
    if (!value)
        pressed_ = pointerOver_ = false;
}

Color UIInteractable::CurrentTint() const
{
    if (!interactable)
        return disabledTint;
    return IsPressed() ? pressedTint : Color(1, 1, 1, 1);
}

void UIInteractable::OnDisable()
{
    pressed_ = pointerOver_ = false;
}
} // namespace Engine
