#include "app/StartLevelOverride.h"

#include "game/core/Mediator.h"
#include "game/levels/LevelsController.h"

namespace Breakwall
{
void StartLevelOverride::Reflect(Engine::TypeBuilder<StartLevelOverride>& b)
{
    b.Name("Breakwall.StartLevelOverride").Base<Engine::Component>().Field("index", &StartLevelOverride::index);
}

void StartLevelOverride::OnFirstFrame()
{
    if (Varnello::Mediator* mediator = Varnello::Mediator::Instance(); mediator && mediator->LevelsController())
        mediator->LevelsController()->saveLoadData.currentLevelIndex = index;
}

} // namespace Breakwall
