// Wall power, declared for authoring; no behaviour of the game reads it.
#pragma once

#include "engine/content/Asset.h"
#include "engine/scene/Component.h"

namespace Engine
{
class WorldLabel;
}

namespace Varnello
{
enum class WallPower : int32_t
{
    Light = 0,
    Medium = 1,
    Hard = 2,
    Unreal = 3,
};

inline Engine::EnumDesc ReflectEnum(WallPower)
{
    return {"Varnello.WallPower", {{"Light", 0}, {"Medium", 1}, {"Hard", 2}, {"Unreal", 3}}};
}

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

struct WallPowerData
{
    WallPower power = WallPower::Light;
    int32_t number = 0;
    WallPower Power() const { return power; }
    int32_t Number() const { return number; }
    static void Reflect(Engine::TypeBuilder<WallPowerData>& b)
    {
        b.Name("Varnello.WallPowerData").Field("power", &WallPowerData::power).Field("number", &WallPowerData::number);
    }
};

class WallVisualization : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WallVisualization>& b);

private:
    Engine::Ref<Engine::WorldLabel> text;
};
} // namespace Varnello
