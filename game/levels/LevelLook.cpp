#include "game/levels/LevelLook.h"

#include <fmt/format.h>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMesh.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineRow.h"
#include "game/levels/LevelSetting.h"

namespace Varnello
{
void LevelLook::Reflect(Engine::TypeBuilder<LevelLook>& b)
{
    b.Name("Varnello.LevelLook")
        .Base<Engine::Component>()
        .Field("setting", &LevelLook::setting, Engine::Required)
        .Field("path", &LevelLook::path, Engine::Required)
        .Field("ground", &LevelLook::ground)
        .Field("road", &LevelLook::road);
}

void LevelLook::OnCreate()
{
    if (!setting)
        return;
    LightTheScene();
    if (ground)
        ground->color = setting->groundColor;
    if (road)
    {
        road->style.surfaceColor = setting->roadColor;
        road->style.edgeColor = setting->roadEdgeColor;
        road->style.laneColor = setting->roadLaneColor;
        road->style.sideColor = setting->roadSideColor;
    }
    Dress();
}

void LevelLook::LightTheScene() const
{
    if (Engine::Camera* camera = Engine::Camera::Main())
    {
        camera->skyColor = setting->skyColor;
        camera->fogColor = setting->fogColor;
        camera->fogStart = setting->fogStart;
        camera->fogEnd = setting->fogEnd;
    }
    if (Engine::DirectionalLight* sun = Engine::DirectionalLight::Main())
    {
        sun->color = setting->sunColor;
        sun->intensity = setting->sunIntensity;
        sun->ambientColor = setting->ambientColor;
        sun->shadowStrength = setting->shadowStrength;
        sun->GetTransform().SetRotation(Engine::Math::Euler(setting->sunRotation));
    }
}

void LevelLook::Dress()
{
    if (!path)
        return;
    for (size_t i = 0; i < setting->dressing.size(); ++i)
    {
        const DressingRow& rule = setting->dressing[i];
        // Made inactive and woken up once it has its rule: the row makes its copies then.
        Engine::SceneObject* row = GetWorld()->CreateObject(fmt::format("Dressing_{}", i), &GetTransform());
        row->SetActive(false);
        auto* copies = row->AddComponent<Engine::SplineRow>();
        copies->SetPath(path.Get());
        copies->SetRule(rule.prefabs, rule.spacing, rule.start, rule.stopBeforeEnd, rule.offsets);
        row->SetActive(true);
    }
}
} // namespace Varnello
