#include "game/levels/LevelsController.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Constants.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsLoaderFromResources.h"
#include "game/persistence/SaveLoadComponent.h"

namespace Varnello
{
std::string ToString(LevelResult result)
{
    return result == LevelResult::Win ? "Win" : "Lose";
}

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

void LevelsController::OnFirstFrame()
{
    LoadData();
}

void LevelsController::LoadData()
{
    int32_t startIndex = levelControllerConfig ? levelControllerConfig->StartedConfigIndex() : 0;
    if (!General::SaveLoadComponent::Instance().TryLoad(saveLoadData))
    {
        saveLoadData.currentLevelIndex = startIndex;
        return;
    }
    storedLevelIndex = saveLoadData.currentLevelIndex;
    if (saveLoadData.currentLevelIndex < 0)
    {
        // The game never stores a negative index; a file that holds one is damaged, and keeping it
        // would leave every level creation without a configuration. Nothing is written back.
        Engine::Debug::LogWarning(fmt::format("The stored level index {} is negative; the start index {} is used.",
                                              saveLoadData.currentLevelIndex, startIndex));
        saveLoadData.currentLevelIndex = startIndex;
    }
}

void LevelsController::InitLevel(LevelLoadType loadType)
{
    InitLevel(saveLoadData.currentLevelIndex, loadType);
}

void LevelsController::InitLevel(int index, LevelLoadType loadType)
{
    KillPreviousLevel();
    try
    {
        currentLevelConfig = levelsLoader->LoadLevelConfig(index, loadType);
    }
    catch (const Engine::ContentError& error)
    {
        // A configuration or template that is there but cannot be read (or names a template
        // that is not, or leaves out a reference a level needs, such as its template or road)
        // makes no level either; the message names the file and the place.
        currentLevelConfig = nullptr;
        Engine::Debug::LogError(fmt::format("{}; no level is created.", error.what()));
        return;
    }
    if (!currentLevelConfig)
    {
        if (levelsLoader->GetAvailableLevelsCount() == 0)
            Engine::Debug::LogError(fmt::format("The folder {} holds no level configuration; no level is created.",
                                                Constants::LevelConfigsFolderPath));
        else
            Engine::Debug::LogError(fmt::format("No level configuration at {} (index {} asked for); no level is "
                                                "created.",
                                                levelsLoader->LastRequestedPath(), index));
        return;
    }
    currentLevel = levelCreator->CreateLevel(*currentLevelConfig->Prefab());
    currentLevel->Init();
    Character* character = currentLevel->GetLevelData().currentCharacter.Get();
    character->LevelEndedCallback.Subscribe(this, &LevelsController::HandleFinishReached);
    character->ClashedWithWallCallback.Subscribe(this, &LevelsController::HandleClashedWithWall);
    character->LoseCallback.Subscribe(this, &LevelsController::HandleLose);
}

bool LevelsController::HasPresentLevel() const
{
    // A removed level goes at the end of its frame; until then it is absent all the same.
    return currentLevel && !currentLevel->Owner().IsDestroyRequested();
}

void LevelsController::StartLevel()
{
    // After a failed InitLevel the level it removed is still in the world until the end of the
    // frame: its character must not be set running.
    if (!HasPresentLevel())
    {
        Engine::Debug::LogWarning("There is no level to start.");
        return;
    }
    currentLevel->GetLevelData().currentCharacter->Run();
}

void LevelsController::KillPreviousLevel()
{
    if (!HasPresentLevel())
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
} // namespace Varnello
