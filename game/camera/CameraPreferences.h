// A framing of the follow camera: an offset from the followed object and a rotation.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
struct CameraPreferences
{
    // The camera's position relative to the followed object, in world axes.
    Engine::Vector3 offset{0, 0, 0};
    // Euler degrees: added to the followed object's angles for the jump, then the angles the
    // camera turns toward.
    Engine::Vector3 rotation{0, 0, 0};

    Engine::Vector3 Offset() const { return offset; }
    Engine::Vector3 Rotation() const { return rotation; }

    static void Reflect(Engine::TypeBuilder<CameraPreferences>& b)
    {
        b.Name("Varnello.CameraPreferences")
            .Field("offset", &CameraPreferences::offset)
            .Field("rotation", &CameraPreferences::rotation);
    }
};
} // namespace Varnello
