#include "app/TypeRegistration.h"

#include <vector>

#include "app/LevelFileWatcher.h"
#include "app/StartLevelOverride.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UIRegistration.h"
#include "game/core/GameTypes.h"

namespace Breakwall
{
void RegisterAllTypes()
{
    while (!RegisterTypesStep())
        continue;
}

bool RegisterTypesStep()
{
    // A subsystem's types a part (the game's a few subsystems a part), each registered once.
    static const std::vector<void (*)()> parts = []
    {
        std::vector<void (*)()> all = {
            Engine::RegisterPhysicsTypes, Engine::RegisterSplineTypes, Engine::RegisterAnimationTypes,
            Engine::RegisterRenderTypes,  Engine::RegisterUITypes,     Engine::RegisterUILoaders,
            Engine::RegisterAudioTypes,
        };
        for (void (*part)() : Varnello::GameTypeParts())
            all.push_back(part);
        all.push_back(
            []
            {
                Engine::TypeOf<StartLevelOverride>();
                Engine::TypeOf<LevelFileWatcher>();
            });
        return all;
    }();
    static size_t registered = 0;
    if (registered < parts.size())
        parts[registered++]();
    return registered == parts.size();
}
} // namespace Breakwall
