#include "engine/ui/UIButton.h"

namespace Engine
{
void UIButton::OnClick(Vector2)
{
    ClickedCallback.Raise();
}
} // namespace Engine
