#include "game/levels/Level.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePlacement.h"
#include "game/camera/CamerasController.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/LevelCreator.h"
#include "game/walls/WallBase.h"

namespace Varnello
{
void LevelData::Reflect(Engine::TypeBuilder<LevelData>& b)
{
    b.Name("Varnello.LevelData")
        .Field("objectCreator", &LevelData::objectCreator, Engine::Required)
        .Field("mainRoad", &LevelData::mainRoad, Engine::Required)
        .Field("finish", &LevelData::finish)
        .Field("endArea", &LevelData::endArea)
        .Field("characterPrefab", &LevelData::characterPrefab, Engine::Required)
        .Field("characterRotationInLevelEnd", &LevelData::characterRotationInLevelEnd)
        .Field("rotationDuration", &LevelData::rotationDuration)
        .Field("currentCharacter", &LevelData::currentCharacter, Engine::NotSerialized);
}

Varnello::Finish* LevelData::Finish()
{
    if (!finish)
    {
        Engine::Debug::LogWarning(
            "The field finish is not initialized, so the object will be searched for in the scene.");
        finish = Engine::World::Current()->FindFirstObjectOfType<Varnello::Finish>();
    }
    return finish.Get();
}

LevelEndArea* LevelData::EndArea()
{
    if (!endArea)
    {
        Engine::Debug::LogWarning(
            "The field endArea is not initialized, so the object will be searched for in the scene.");
        endArea = Engine::World::Current()->FindFirstObjectOfType<LevelEndArea>();
    }
    return endArea.Get();
}

void LevelConfig::Reflect(Engine::TypeBuilder<LevelConfig>& b)
{
    b.Name("Varnello.LevelConfig")
        .Base<Engine::Asset>()
        .Field("prefab", &LevelConfig::prefab, Engine::Required)
        .Field("isTutorial", &LevelConfig::isTutorial)
        .Field("isPeak", &LevelConfig::isPeak);
}

void Level::Reflect(Engine::TypeBuilder<Level>& b)
{
    b.Name("Varnello.Level").Base<Engine::Component>().Field("levelData", &Level::levelData);
}

void Level::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    RefuseStartPastTheFinish(context, place);
    // The game searches the scene for a finish the record does not name; when the level has none
    // at all, the search finds nothing and the progress bar shows the level as done from the start.
    if (!context.AuthoringChecks() || levelData.finish || Owner().GetComponentInChildren<Varnello::Finish>(true))
        return;
    context.Fail(place.Of("levelData/finish"),
                 "the level has no finish: set its finish (a Finish component in the level's template)");
}

void Level::RefuseStartPastTheFinish(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    const Road* road = levelData.mainRoad.Get();
    const Varnello::Finish* finish =
        levelData.finish ? levelData.finish.Get() : Owner().GetComponentInChildren<Varnello::Finish>(true);
    const auto* finishAt = finish ? finish->Owner().GetComponent<Engine::SplinePlacement>() : nullptr;
    if (!road || !finishAt)
        return;
    // A character that starts at or past the finish never reaches it: the level would never end.
    float start = road->Data().StartMovementOffset();
    float finishDistance = finishAt->DistanceFromStart();
    if (start >= finishDistance)
        context.Fail(place.Of("levelData/mainRoad"),
                     fmt::format("the character starts {} along the road, at or past the finish ({:.1f} along it): "
                                 "the level could never be won",
                                 start, finishDistance));
}

Engine::Transform& Level::CacheTransform()
{
    if (!cacheTransform)
        cacheTransform = &GetTransform();
    return *cacheTransform;
}

void Level::Init()
{
    InitCharacter();
    Mediator::Instance()->CamerasController()->Main()->FollowTo(&levelData.currentCharacter->CacheTransform());
}

void Level::InitCharacter()
{
    levelData.currentCharacter = levelData.ObjectCreator()->CreateCharacter(levelData);
    levelData.currentCharacter->Init(levelData);
    levelData.currentCharacter->CacheTransform().SetParent(&CacheTransform(), true);
}

void Level::Kill()
{
    if (levelData.currentCharacter)
        levelData.currentCharacter->Kill();
    GetWorld()->Destroy(&Owner());
}

void Level::Run()
{
    levelData.currentCharacter->Run();
}

const std::vector<Engine::Ref<WallBase>>& Level::GetContainedWalls()
{
    if (!containedWalls)
    {
        std::vector<WallBase*> found;
        Owner().GetComponentsInChildren(found, false);
        containedWalls.emplace(found.begin(), found.end());
    }
    return *containedWalls;
}

Character* LevelObjectCreator::CreateCharacter(const LevelData& levelData)
{
    return GetWorld()->Instantiate(*levelData.CharacterPrefab(), Engine::Vector3(0, 100, 0), Engine::Math::Identity());
}

Level* LevelCreator::CreateLevel(Level& prefab)
{
    return Engine::World::Current()->Instantiate(prefab);
}
} // namespace Varnello
