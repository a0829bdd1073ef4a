// The game screen's progress bar: the share of the start-to-finish distance (along world z) that
// the character has covered, with the level's number.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/levels/LevelData.h"

namespace Engine
{
class UIImage;
class UIText;
} // namespace Engine

namespace Varnello::UI
{
class LevelProgressBar : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelProgressBar>& b);

    void Setup(int currentLevelNumber);
    float Distance() const { return distance; }
    // The share of the way shown now (0 .. 1).
    float Value() const { return value; }

    // The fill for a character at world z `z`: (distance − (end − z)) / distance; for a level
    // whose finish lies at the start, 1 once the character is at or past it, else 0.
    static float Progress(float startZ, float endZ, float z);

private:
    void CalculateLevelLength();
    void ChangeValue(Engine::Vector3 currentPosition);

    Engine::Ref<Engine::UIImage> fill;
    Engine::Ref<Engine::UIText> currentLevelNumberText;
    LevelData currentLevelData;
    float distance = 0;
    float startRoadPosition = 0;
    float endRoadPosition = 0;
    float value = 0;
    Engine::Ref<Character> character;
    Engine::Subscription movedSubscription;
};
} // namespace Varnello::UI
