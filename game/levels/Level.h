// The root of every level template: creates the character through the level's creator, hands it
// the level record, puts it under the level and makes the main camera follow it; finds the
// level's walls; removes itself with its character.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "game/levels/LevelData.h"

namespace Varnello
{
class WallBase;

class Level : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Level>& b);

    // Creates and places the character; the main camera follows it.
    void Init();
    // Removes the character, then the level.
    void Kill();
    void Run();
    // The walls of the level active at the first call, in hierarchy order; found once.
    const std::vector<Engine::Ref<WallBase>>& GetContainedWalls();

    // A copy of the level's record.
    LevelData GetLevelData() const { return levelData; }
    Engine::Transform& CacheTransform();
    // An authoring check: a level needs a finish.
    void AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const override;

private:
    // Refuses a level whose character starts at or past its finish.
    void RefuseStartPastTheFinish(Engine::LoadContext& context, const Engine::ContentPlace& place) const;
    void InitCharacter();

    LevelData levelData;
    Engine::Ref<Engine::Transform> cacheTransform;
    std::optional<std::vector<Engine::Ref<WallBase>>> containedWalls;
};

// Creates the level's character.
class LevelObjectCreator : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelObjectCreator>& b)
    {
        b.Name("Varnello.LevelObjectCreator").Base<Engine::Component>();
    }

    // A copy of the record's character template at (0, 100, 0), unrotated, without a parent;
    // the character's own initialisation moves it onto the road.
    Character* CreateCharacter(const LevelData& levelData);
};
} // namespace Varnello
