// A framing of the follow camera: an offset from the followed object and a rotation, and how it
// frames the road when the followed object runs along one.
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
    // The share of the followed object's sideways offset from its road's centre line that the
    // camera follows (1: the object itself; less keeps the road in the middle of the view).
    float sidewaysFollow = 1;
    // The share of the turn towards the road's centre the configured look-ahead distance ahead
    // that the framing takes (0: none; 1: the camera looks straight at it).
    float curveLook = 0;

    Engine::Vector3 Offset() const { return offset; }
    Engine::Vector3 Rotation() const { return rotation; }
    float SidewaysFollow() const { return sidewaysFollow; }
    float CurveLook() const { return curveLook; }

    static void Reflect(Engine::TypeBuilder<CameraPreferences>& b)
    {
        b.Name("Varnello.CameraPreferences")
            .Field("offset", &CameraPreferences::offset)
            .Field("rotation", &CameraPreferences::rotation)
            .Field("sidewaysFollow", &CameraPreferences::sidewaysFollow)
            .Field("curveLook", &CameraPreferences::curveLook);
    }
};
} // namespace Varnello
