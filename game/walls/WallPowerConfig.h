// A wall power as an asset, declared for authoring; no behaviour of the game reads it.
#pragma once

#include "engine/content/Asset.h"
#include "game/walls/WallPower.h"

namespace Varnello
{
class WallPowerConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<WallPowerConfig>& b)
    {
        b.Name("Varnello.WallPowerConfig").Base<Engine::Asset>().Field("value", &WallPowerConfig::value);
    }
    WallPower Value() const { return value; }

private:
    WallPower value = WallPower::Light;
};
} // namespace Varnello
