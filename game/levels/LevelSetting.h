// A setting of the levels: the sky and the fog, the sun, the ground's and the road's colours and
// the dressing along the road. A level names the one it stands in (its LevelLook's `setting`);
// the campaign has three, ten levels each, so that the look changes as the player advances.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/content/Asset.h"
#include "game/levels/DressingRow.h"

namespace Varnello
{
class LevelSetting : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<LevelSetting>& b);
    void AfterLoad(Engine::LoadContext& context) override;

    // ---- the sky (the main camera's)
    Engine::Color skyColor{0.55f, 0.78f, 0.98f, 1};
    Engine::Color fogColor{0.78f, 0.88f, 0.98f, 1};
    float fogStart = 60;
    float fogEnd = 190;
    // ---- the sun (the scene's directional light)
    Engine::Color sunColor{1, 0.97f, 0.9f, 1};
    float sunIntensity = 1;
    Engine::Vector3 sunRotation{52, 35, 0}; // Euler degrees: where it shines from
    Engine::Color ambientColor{0.46f, 0.5f, 0.58f, 1};
    float shadowStrength = 0.75f;
    // ---- the ground and the road
    Engine::Color groundColor{0.56f, 0.8f, 0.48f, 1};
    Engine::Color roadColor{0.30f, 0.31f, 0.34f, 1};
    Engine::Color roadEdgeColor{0.94f, 0.94f, 0.90f, 1};
    Engine::Color roadLaneColor{0.96f, 0.82f, 0.30f, 1};
    Engine::Color roadSideColor{0.20f, 0.21f, 0.23f, 1};
    // ---- the dressing
    std::vector<DressingRow> dressing;
};
} // namespace Varnello
