// Shared tuning of destructible walls.
#pragma once

#include "engine/content/Asset.h"

namespace Varnello
{
class DestructibleWallConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<DestructibleWallConfig>& b)
    {
        b.Name("Varnello.DestructibleWallConfig")
            .Base<Engine::Asset>()
            .Field("hidePartsDelay", &DestructibleWallConfig::hidePartsDelay)
            .Field("destructForceMultiplier", &DestructibleWallConfig::destructForceMultiplier);
    }

    // Seconds of game time the loose parts stay after the burst.
    float HidePartsDelay() const { return hidePartsDelay; }
    // Scale of the random force given to each loose part.
    float DestructForceMultiplier() const { return destructForceMultiplier; }

private:
    float hidePartsDelay = 0;
    float destructForceMultiplier = 0;
};
} // namespace Varnello
