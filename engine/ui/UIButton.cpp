#include "engine/ui/UIButton.h"

namespace Engine
{
void UIButton::OnClick(Vector2)
{
    clickedCallback.Raise();
}
} // namespace Engine
