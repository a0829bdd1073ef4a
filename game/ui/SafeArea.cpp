#include "game/ui/SafeArea.h"

#include "engine/platform/Screen.h"
#include "engine/ui/UIRect.h"

namespace Varnello::UI
{
void SafeArea::InitSafeArea()
{
    Engine::UIRect* rect = GetComponent<Engine::UIRect>();
    if (!rect)
        return;
    Engine::ScreenRect area = Engine::Screen::SafeArea();
    float width = static_cast<float>(Engine::Screen::Width());
    float height = static_cast<float>(Engine::Screen::Height());
    rect->SetAnchors(Engine::Vector2(area.x / width, area.y / height),
                     Engine::Vector2((area.x + area.width) / width, (area.y + area.height) / height));
}
} // namespace Varnello::UI
