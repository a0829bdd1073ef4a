// The follow camera's three framings, its two follow factors and how far ahead it looks along
// the road.
#pragma once

#include "engine/content/Asset.h"
#include "game/camera/CameraPreferences.h"

namespace Varnello
{
class CameraConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<CameraConfig>& b)
    {
        b.Name("Varnello.CameraConfig")
            .Base<Engine::Asset>()
            .Field("defaultCameraPreferences", &CameraConfig::defaultCameraPreferences)
            .Field("winCameraPreferences", &CameraConfig::winCameraPreferences)
            .Field("clashedCameraPreferences", &CameraConfig::clashedCameraPreferences)
            .Field("speed", &CameraConfig::speed)
            .Field("rotationSpeed", &CameraConfig::rotationSpeed)
            .Field("lookAhead", &CameraConfig::lookAhead);
    }

    const CameraPreferences& DefaultCameraPreferences() const { return defaultCameraPreferences; }
    const CameraPreferences& WinCameraPreferences() const { return winCameraPreferences; }
    const CameraPreferences& ClashedCameraPreferences() const { return clashedCameraPreferences; }
    // Fractions of the remaining distance and angle covered per frame (clamped to 0..1 when used).
    float Speed() const { return speed; }
    float RotationSpeed() const { return rotationSpeed; }
    // World units along the road from the followed object to the point that a framing's curve
    // look turns towards.
    float LookAhead() const { return lookAhead; }

private:
    CameraPreferences defaultCameraPreferences;
    CameraPreferences winCameraPreferences;
    CameraPreferences clashedCameraPreferences;
    float speed = 0;
    float rotationSpeed = 0;
    float lookAhead = 0;
};
} // namespace Varnello
