// The record that ties a level together: its character creator, road, finish, end area and
// character template. Whoever holds one holds a copy.
#pragma once

#include "engine/scene/Ref.h"
#include "game/levels/Finish.h"
#include "game/levels/LevelEndArea.h"
#include "game/levels/Road.h"

namespace Varnello
{
class LevelObjectCreator;
class Character;

struct LevelData
{
    Engine::Ref<LevelObjectCreator> objectCreator;
    Engine::Ref<Road> mainRoad;
    Engine::Ref<Varnello::Finish> finish;
    Engine::Ref<LevelEndArea> endArea;
    Engine::Ref<Character> characterPrefab;
    Engine::Vector3 characterRotationInLevelEnd{0, 0, 0};
    float rotationDuration = 0;
    // The character created for this level (set at run time, not authored).
    Engine::Ref<Character> currentCharacter;

    LevelObjectCreator* ObjectCreator() const { return objectCreator.Get(); }
    Road* MainRoad() const { return mainRoad.Get(); }
    Character* CharacterPrefab() const { return characterPrefab.Get(); }
    Engine::Vector3 CharacterRotationInLevelEnd() const { return characterRotationInLevelEnd; }
    float RotationDuration() const { return rotationDuration; }

    // The finish; when the field is empty or destroyed, the scene's first active finish, found
    // with a warning and stored in this copy of the record.
    Varnello::Finish* Finish();
    // The same for the end area.
    LevelEndArea* EndArea();

    static void Reflect(Engine::TypeBuilder<LevelData>& b);
};
} // namespace Varnello
