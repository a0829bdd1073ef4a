#include "game/ui/LevelProgressBar.h"

#include <fmt/format.h>

#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/levels/Finish.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"

namespace Varnello::UI
{
void LevelProgressBar::Reflect(Engine::TypeBuilder<LevelProgressBar>& b)
{
    b.Name("Varnello.UI.LevelProgressBar")
        .Base<Engine::Component>()
        .Field("fill", &LevelProgressBar::fill, Engine::Required)
        .Field("currentLevelNumberText", &LevelProgressBar::currentLevelNumberText, Engine::Required);
}

float LevelProgressBar::Progress(float startZ, float endZ, float z)
{
    float span = endZ - startZ;
    if (span == 0.0f)
        return z >= endZ ? 1.0f : 0.0f;
    return (span - (endZ - z)) / span;
}

void LevelProgressBar::Setup(int currentLevelNumber)
{
    currentLevelNumberText->SetText(fmt::format("{}", currentLevelNumber));
    Level* level = Mediator::Instance()->LevelsController()->CurrentLevel();
    if (!level)
        return; // no level was created (missing content): the bar stays empty
    currentLevelData = level->GetLevelData();
    character = currentLevelData.currentCharacter;
    movedSubscription = character->MovedCallback().Subscribe(this, &LevelProgressBar::ChangeValue);
    CalculateLevelLength();
}

void LevelProgressBar::CalculateLevelLength()
{
    startRoadPosition = character->CacheTransform().Position().z;
    Finish* finish = currentLevelData.Finish();
    endRoadPosition = finish ? finish->CacheTransform().Position().z : startRoadPosition;
    distance = endRoadPosition - startRoadPosition;
}

void LevelProgressBar::ChangeValue(Engine::Vector3 currentPosition)
{
    value = Progress(startRoadPosition, endRoadPosition, currentPosition.z);
    fill->SetFillAmount(value);
}
} // namespace Varnello::UI
