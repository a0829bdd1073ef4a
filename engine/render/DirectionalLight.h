// The sun: one directional light with its colour, the ambient light of the scene and shadows.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Engine
{
class DirectionalLight : public Component
{
public:
    static void Reflect(TypeBuilder<DirectionalLight>& b)
    {
        b.Name("Engine.DirectionalLight")
            .Base<Component>()
            .Field("color", &DirectionalLight::color, Range{0, 1})
            .Field("intensity", &DirectionalLight::intensity)
            .Field("ambientColor", &DirectionalLight::ambientColor, Range{0, 1})
            .Field("shadows", &DirectionalLight::shadows)
            .Field("shadowDistance", &DirectionalLight::shadowDistance, Range{0, 10000})
            .Field("shadowStrength", &DirectionalLight::shadowStrength, Range{0, 1});
    }

    ~DirectionalLight() override;

    // ---- settings
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    // Light that reaches every surface; surfaces facing down get a darker share of it.
    Color ambientColor{0.45f, 0.50f, 0.60f, 1.0f};
    bool shadows = true;
    // Shadows are cast within this distance in front of the camera.
    float shadowDistance = 60.0f;
    // 1: shadowed surfaces get ambient light only; 0: no visible shadow.
    float shadowStrength = 0.8f;

    // The first enabled light on an active object of the current world, or nullptr.
    static DirectionalLight* Main();
    // The way the light travels (unit): the forward axis of its object.
    Vector3 Direction() const;

    // ---- hooks
    void OnEnable() override;
    void OnDisable() override;
};
} // namespace Engine
