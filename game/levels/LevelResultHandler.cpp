#include "game/levels/LevelResultHandler.h"

#include <algorithm>
#include <limits>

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
    // Never ended before the handler goes: it lives as long as the scene.
    levelEndedSubscription = LevelsController()->LevelEndedCallback().Subscribe(this, &LevelResultHandler::Handle);
}

void LevelResultHandler::Handle(LevelResult result)
{
    if (result == LevelResult::Win)
    {
        Varnello::LevelsController* levels = LevelsController();
        int32_t& index = levels->saveLoadData.currentLevelIndex;
        // The index saturates at the top of its range instead of turning negative.
        if (index < std::numeric_limits<int32_t>::max())
            index += 1;
        // What is stored never falls below what the file holds: a run that plays from a lower
        // index (--level) leaves the player's progress as it was.
        LevelSaveLoadData stored(std::max(index, levels->StoredLevelIndex()));
        // A failed store is logged by the save/load system; the advanced index stays in memory.
        if (General::SaveLoadComponent::Instance().TrySave(stored))
            levels->SetStoredLevelIndex(stored.currentLevelIndex);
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
