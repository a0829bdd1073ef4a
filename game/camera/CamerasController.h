// The scene component through which the main follow camera is reached.
#pragma once

#include "engine/scene/Component.h"
#include "game/camera/CameraBase.h"

namespace Varnello
{
class CamerasController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CamerasController>& b)
    {
        b.Name("Varnello.CamerasController")
            .Base<Engine::Component>()
            .Field("main", &CamerasController::main, Engine::Required);
    }

    CameraBase* Main() const { return main.Get(); }
    // Shakes the main camera, when there is one.
    void ShakeMain(const CameraShake& shake) const
    {
        if (main)
            main->Shake(shake);
    }

private:
    Engine::Ref<CameraBase> main;
};
} // namespace Varnello
