#include "engine/ui/UIToggle.h"

namespace Engine
{
void UIToggle::SetIsOn(bool value)
{
    if (isOn == value)
        return;
    isOn = value;
    valueChangedCallback.Raise(isOn);
}

void UIToggle::OnClick(Vector2)
{
    SetIsOn(!isOn);
}
} // namespace Engine
