#include "game/diagnostics/DebugOverlayToggle.h"

#include "engine/platform/Input.h"
#include "engine/scene/World.h"

namespace Varnello
{
void DebugOverlayToggle::OnCreate()
{
    GetWorld()->DontDestroyOnLoad(&Owner());
}

void DebugOverlayToggle::OnFrame()
{
    Engine::SceneObject* overlay = overlayObject.Get();
    if (!overlay)
        return;
    const int touches = Engine::Input::TouchCount();
    if (touches == 4)
        overlay->SetActive(true);
    else if (touches == 5)
        overlay->SetActive(false);
    else if (Engine::Input::SecondaryHeld())
        overlay->SetActive(true);
    else if (Engine::Input::MiddleHeld())
        overlay->SetActive(false);
}
} // namespace Varnello
