// A perspective camera: where the scene is seen from, the sky behind it and the fog towards the
// horizon. The main camera is the first enabled one in the current world.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Engine
{
class Camera : public Component
{
public:
    static void Reflect(TypeBuilder<Camera>& b)
    {
        b.Name("Engine.Camera")
            .Base<Component>()
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClip", &Camera::nearClip)
            .Field("farClip", &Camera::farClip)
            .Field("skyColor", &Camera::skyColor, Range{0, 1})
            .Field("fogColor", &Camera::fogColor, Range{0, 1})
            .Field("fogStart", &Camera::fogStart)
            .Field("fogEnd", &Camera::fogEnd);
    }

    ~Camera() override;

    // ---- settings
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    Color skyColor{0.42f, 0.64f, 0.90f, 1.0f}; // straight up
    Color fogColor{0.82f, 0.88f, 0.94f, 1.0f}; // the horizon, and what distant things fade to
    float fogStart = 40.0f;                    // distance where the fog begins
    float fogEnd = 200.0f;                     // distance where only fog is seen

    // The first enabled camera on an active object of the current world (in the order the
    // cameras were enabled), or nullptr.
    static Camera* Main();

    // ---- projection
    // World to view space: the camera at the origin looking along +Z, +X right, +Y up.
    Matrix4 ViewMatrix() const;
    // View to clip space for a screen of `aspect` = width / height (OpenGL depth range).
    Matrix4 ProjectionMatrix(float aspect) const;
    // The screen point of a world point on the current Screen: x and y in pixels from the
    // bottom-left corner, z the distance in front of the camera along its view axis. A point
    // behind the camera has z < 0 (its x and y are then of no use).
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // ---- hooks
    void OnEnable() override;
    void OnDisable() override;
};
} // namespace Engine
