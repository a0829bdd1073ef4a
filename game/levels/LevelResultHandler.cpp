#include "game/levels/LevelResultHandler.h"

#include "game/analytics/Analytics.h"
#include "game/core/Mediator.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/persistence/SaveLoadComponent.h"

namespace Varnello
{
Varnello::LevelsController* LevelResultHandler::LevelsController() const
{
    return Mediator::Instance()->LevelsController();
}
Varnello::Analytics* LevelResultHandler::Analytics() const
{
    return Mediator::Instance()->Analytics();
}

void LevelResultHandler::OnFirstFrame()
{
    // Never unsubscribed: the handler lives as long as the scene.
    LevelsController()->LevelEndedCallback.Subscribe(this, &LevelResultHandler::Handle);
}

void LevelResultHandler::Handle(LevelResult result)
{
    if (result == LevelResult::Win)
    {
        LevelsController()->saveLoadData.currentLevelIndex += 1;
        // A failed store is logged by the save/load system; the advanced index stays in memory.
        General::SaveLoadComponent::Instance().TrySave(LevelsController()->saveLoadData);
    }
    Log(result);
}

void LevelResultHandler::Log(LevelResult result)
{
    Varnello::LevelsController* levels = LevelsController();
    Level* level = levels->CurrentLevel();
    std::string id = level ? level->Owner().Name() : std::string();
    if (Varnello::Analytics* analytics = Analytics())
        analytics->LevelEnd(levels->saveLoadData.currentLevelIndex, id, result);
}
} // namespace Varnello
