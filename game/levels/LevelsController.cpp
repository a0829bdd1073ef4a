#include "game/levels/LevelsController.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Constants.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsLoaderFromResources.h"
#include "game/persistence/SaveLoadComponent.h"

namespace Varnello
{
std::string ToString(LevelResult result) { return result == LevelResult::Win ? "Win" : "Lose"; }

LevelsController::LevelsController()
    : levelsLoader(std::make_unique<LevelsLoaderFromResources>()),
      levelCreator(std::make_unique<Varnello::LevelCreator>())
{
}

LevelsController::~LevelsController() = default;

void LevelsController::Reflect(Engine::TypeBuilder<LevelsController>& b)
{
    b.Name("Varnello.LevelsController")
        .Base<Engine::Component>()
        .Field("levelControllerConfig", &LevelsController::levelControllerConfig);
}

void LevelsController::OnFirstFrame() { LoadData(); }

void LevelsController::LoadData()
{
    if (!General::SaveLoadComponent::Instance().TryLoad(saveLoadData))
        saveLoadData.currentLevelIndex = levelControllerConfig ? levelControllerConfig->StartedConfigIndex() : 0;
}

void LevelsController::InitLevel(LevelLoadType loadType) { InitLevel(saveLoadData.currentLevelIndex, loadType); }

void LevelsController::InitLevel(int index, LevelLoadType loadType)
{
    KillPreviousLevel();
    currentLevelConfig = levelsLoader->LoadLevelConfig(index, loadType);
    if (!currentLevelConfig)
    {
        if (levelsLoader->GetAvailableLevelsCount() == 0)
            Engine::Debug::LogError(fmt::format("The folder {} holds no level configuration; no level is created.",
                                                Constants::LevelConfigsFolderPath));
        else
            Engine::Debug::LogError(fmt::format("No level configuration for index {}; no level is created.", index));
        return;
    }
    if (!currentLevelConfig->Prefab())
    {
        Engine::Debug::LogError(fmt::format("The level configuration {} has no level template; no level is created.",
                                            currentLevelConfig->AssetPath()));
        return;
    }
    if (std::string missing = currentLevelConfig->Prefab()->MissingContent(); !missing.empty())
    {
        Engine::Debug::LogError(fmt::format("The level {} of {} has no {}; no level is created.",
                                            currentLevelConfig->Prefab()->Owner().Name(),
                                            currentLevelConfig->AssetPath(), missing));
        return;
    }
    currentLevel = levelCreator->CreateLevel(*currentLevelConfig->Prefab());
    currentLevel->Init();
    Character* character = currentLevel->GetLevelData().currentCharacter.Get();
    character->LevelEndedCallback.Subscribe(this, &LevelsController::HandleFinishReached);
    character->ClashedWithWallCallback.Subscribe(this, &LevelsController::HandleClashedWithWall);
    character->LoseCallback.Subscribe(this, &LevelsController::HandleLose);
}

void LevelsController::StartLevel()
{
    if (!currentLevel)
    {
        Engine::Debug::LogWarning("There is no level to start.");
        return;
    }
    currentLevel->GetLevelData().currentCharacter->Run();
}

void LevelsController::KillPreviousLevel()
{
    if (!currentLevel || currentLevel->Owner().IsDestroyRequested())
        return;
    if (Character* character = currentLevel->GetLevelData().currentCharacter.Get())
    {
        character->LevelEndedCallback.Unsubscribe(this, &LevelsController::HandleFinishReached);
        character->ClashedWithWallCallback.Unsubscribe(this, &LevelsController::HandleClashedWithWall);
        character->LoseCallback.Unsubscribe(this, &LevelsController::HandleLose);
    }
    currentLevel->Kill();
}

void LevelsController::HandleFinishReached()
{
    LevelEndedCallback.Raise(LevelResult::Win);
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Win);
}

void LevelsController::HandleClashedWithWall()
{
    ClashedCallback.Raise();
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Clashed);
}

void LevelsController::HandleLose()
{
    LevelEndedCallback.Raise(LevelResult::Lose);
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Lose);
    KillPreviousLevel();
}
}  // namespace Varnello
