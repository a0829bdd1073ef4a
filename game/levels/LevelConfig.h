// The configuration of one level: the level template to create, the tutorial flag, and whether
// the level is a peak of the campaign's difficulty (the designers' mark: the level after a peak
// may be much easier, a relief; the level report's bands allow for it).
#pragma once

#include "engine/content/Asset.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class Level;

class LevelConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<LevelConfig>& b);

    Level* Prefab() const { return prefab.Get(); }
    bool IsTutorial() const { return isTutorial; }
    bool IsPeak() const { return isPeak; }

private:
    Engine::Ref<Level> prefab;
    bool isTutorial = false;
    bool isPeak = false;
};

// The levels controller's configuration: the progress index used when none is stored.
class LevelControllerConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<LevelControllerConfig>& b)
    {
        b.Name("Varnello.LevelControllerConfig")
            .Base<Engine::Asset>()
            .Field("startedConfigIndex", &LevelControllerConfig::startedConfigIndex);
    }

    int32_t StartedConfigIndex() const { return startedConfigIndex; }

private:
    int32_t startedConfigIndex = 0;
};
} // namespace Varnello
