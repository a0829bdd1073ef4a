#include "game/levels/Level.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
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
        .Field("objectCreator", &LevelData::objectCreator)
        .Field("mainRoad", &LevelData::mainRoad)
        .Field("finish", &LevelData::finish)
        .Field("endArea", &LevelData::endArea)
        .Field("characterPrefab", &LevelData::characterPrefab)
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
        .Field("prefab", &LevelConfig::prefab)
        .Field("isTutorial", &LevelConfig::isTutorial);
}

void Level::Reflect(Engine::TypeBuilder<Level>& b)
{
    b.Name("Varnello.Level").Base<Engine::Component>().Field("levelData", &Level::levelData);
}

Engine::Transform& Level::CacheTransform()
{
    if (!cacheTransform)
        cacheTransform = &GetTransform();
    return *cacheTransform;
}

std::string Level::MissingContent() const
{
    std::string missing;
    if (!levelData.objectCreator)
        missing += "an object creator";
    if (!levelData.characterPrefab)
        missing += missing.empty() ? "a character template" : " and a character template";
    return missing;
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
