#include "app/TypeRegistration.h"

#include <iterator>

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
    // A subsystem's types a part, each registered once.
    static constexpr void (*Parts[])() = {
        Engine::RegisterPhysicsTypes,
        Engine::RegisterSplineTypes,
        Engine::RegisterAnimationTypes,
        Engine::RegisterRenderTypes,
        Engine::RegisterUITypes,
        Engine::RegisterUILoaders,
        Engine::RegisterAudioTypes,
        Varnello::RegisterGameTypes,
        []
        {
            Engine::TypeOf<StartLevelOverride>();
            Engine::TypeOf<LevelFileWatcher>();
        },
    };
    static size_t registered = 0;
    if (registered < std::size(Parts))
        Parts[registered++]();
    return registered == std::size(Parts);
}
} // namespace Breakwall
