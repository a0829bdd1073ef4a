#include "game/diagnostics/DebugOverlayToggle.h"

#include "engine/platform/Input.h"
#include "engine/scene/World.h"
#include "game/core/Mediator.h"

namespace Varnello
{
void DebugOverlayToggle::OnCreate()
{
    GetWorld()->DontDestroyOnLoad(&Owner());
}

void DebugOverlayToggle::OnFirstFrame()
{
    if (Engine::SceneObject* overlay = overlayObject.Get())
        if (Mediator* mediator = Mediator::Instance())
            mediator->PlayEvents().overlayShownCallback.Raise(overlay->ActiveInHierarchy());
}

void DebugOverlayToggle::OnFrame()
{
    Engine::SceneObject* overlay = overlayObject.Get();
    if (!overlay)
        return;
    const int touches = Engine::Input::TouchCount();
    if (touches == 4)
        Show(*overlay, true);
    else if (touches == 5)
        Show(*overlay, false);
    else if (Engine::Input::SecondaryHeld())
        Show(*overlay, true);
    else if (Engine::Input::MiddleHeld())
        Show(*overlay, false);
}

void DebugOverlayToggle::Show(Engine::SceneObject& overlay, bool shown)
{
    overlay.SetActive(shown);
    if (Mediator* mediator = Mediator::Instance())
        mediator->PlayEvents().overlayShownCallback.Raise(overlay.ActiveInHierarchy());
}
} // namespace Varnello
