// The register of enabled lights behind DirectionalLight::Main.
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
std::vector<DirectionalLight*>& EnabledLights()
{
    static std::vector<DirectionalLight*> lights;
    return lights;
}
} // namespace

DirectionalLight::~DirectionalLight()
{
    std::erase(EnabledLights(), this);
}

void DirectionalLight::OnEnable()
{
    std::erase(EnabledLights(), this);
    EnabledLights().push_back(this);
}

void DirectionalLight::OnDisable()
{
    std::erase(EnabledLights(), this);
}

DirectionalLight* DirectionalLight::Main()
{
    World* world = World::Current();
    for (DirectionalLight* light : EnabledLights())
        if (light->GetWorld() == world && light->IsActiveAndEnabled())
            return light;
    return nullptr;
}

Vector3 DirectionalLight::Direction() const
{
    return glm::normalize(GetTransform().Forward());
}
} // namespace Engine
