#include "app/TypeRegistration.h"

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
    static bool done = false;
    if (done)
        return;
    done = true;
    Engine::RegisterPhysicsTypes();
    Engine::RegisterSplineTypes();
    Engine::RegisterAnimationTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterUITypes();
    Engine::RegisterUILoaders();
    Engine::RegisterAudioTypes();
    Varnello::RegisterGameTypes();
    Engine::TypeOf<StartLevelOverride>();
    Engine::TypeOf<LevelFileWatcher>();
}
} // namespace Breakwall
