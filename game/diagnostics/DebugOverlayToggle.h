// Shows and hides the developer overlay: four fingers on the screen (or the right mouse button)
// show it, five fingers (or the middle button) hide it. It survives the loading of another scene.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello
{
class DebugOverlayToggle : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DebugOverlayToggle>& b)
    {
        b.Name("Varnello.DebugOverlayToggle")
            .Base<Engine::Component>()
            .Field("overlayObject", &DebugOverlayToggle::overlayObject, Engine::Required);
    }

    void OnCreate() override;
    // Tells the play's observers whether the overlay shows to begin with.
    void OnFirstFrame() override;
    // Every frame the first rule that holds decides: exactly four touches show the overlay,
    // exactly five hide it, the secondary button held shows it, the middle one hides it.
    void OnFrame() override;
    bool RunsWhilePaused() const override { return true; }

    Engine::SceneObject* OverlayObject() const { return overlayObject.Get(); }

private:
    // Shows or hides the overlay and tells the play's observers.
    void Show(Engine::SceneObject& overlay, bool shown);

    Engine::Ref<Engine::SceneObject> overlayObject;
};
} // namespace Varnello
