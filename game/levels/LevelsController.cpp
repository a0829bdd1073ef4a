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
    int32_t progress = saveLoadData.currentLevelIndex;
    int played = MakeLevel(progress, loadType);
    // The progress skips a configuration that cannot be made: a win of the one played in its
    // place then advances from there, and the level number shown is the one played. Progress
    // never goes back (a wrap to an earlier configuration leaves it as it is).
    if (played > progress)
        saveLoadData.currentLevelIndex = played;
}

void LevelsController::InitLevel(int index, LevelLoadType loadType)
{
    MakeLevel(index, loadType);
}

int LevelsController::MakeLevel(int index, LevelLoadType loadType)
{
    KillPreviousLevel();
    currentLevelConfig = LoadConfigToPlay(index, loadType);
    if (!currentLevelConfig)
        return -1;
    currentLevel = levelCreator->CreateLevel(*currentLevelConfig->Prefab());
    currentLevel->Init();
    Character* character = currentLevel->GetLevelData().currentCharacter.Get();
    characterSubscriptions += character->LevelEndedCallback().Subscribe(this, &LevelsController::HandleFinishReached);
    characterSubscriptions +=
        character->ClashedWithWallCallback().Subscribe(this, &LevelsController::HandleClashedWithWall);
    characterSubscriptions += character->LoseCallback().Subscribe(this, &LevelsController::HandleLose);
    const int played = levelsLoader->LastParsedIndex();
    if (Mediator* mediator = Mediator::Instance())
        mediator->PlayEvents().levelCreatedCallback.Raise(*currentLevel, played);
    return played;
}

std::shared_ptr<LevelConfig> LevelsController::TryLoadConfig(int index, LevelLoadType loadType, std::string& problem)
{
    try
    {
        if (std::shared_ptr<LevelConfig> config = levelsLoader->LoadLevelConfig(index, loadType))
            return config;
        problem = fmt::format("No level configuration at {}", levelsLoader->LastRequestedPath());
    }
    catch (const Engine::ContentError& error)
    {
        // A configuration or template that is there but cannot be read (or names a template
        // that is not, or leaves out a reference a level needs, such as its template or road);
        // the message names the file and the place.
        problem = error.what();
    }
    return nullptr;
}

std::shared_ptr<LevelConfig> LevelsController::LoadConfigToPlay(int index, LevelLoadType loadType)
{
    std::string problem;
    if (std::shared_ptr<LevelConfig> config = TryLoadConfig(index, loadType, problem))
        return config;
    int count = levelsLoader->GetAvailableLevelsCount();
    if (count == 0)
    {
        Engine::Debug::LogError(fmt::format("The folder {} holds no level configuration; no level is created.",
                                            Constants::LevelConfigsFolderPath));
        return nullptr;
    }
    // The player is never left without a level while one can be made: the configurations after
    // the one that failed are tried in turn (past the last, from the first), each failure logged
    // with its file. The one played becomes the one a Restart replays.
    int failed = levelsLoader->LastParsedIndex();
    if (failed < 0 || failed >= count)
        failed = 0;
    for (int step = 1; step < count; ++step)
    {
        int next = (failed + step) % count;
        std::string nextProblem;
        if (std::shared_ptr<LevelConfig> config = TryLoadConfig(next, LevelLoadType::Common, nextProblem))
        {
            Engine::Debug::LogError(
                fmt::format("{}; {} is played in its place.", problem, levelsLoader->LastRequestedPath()));
            return config;
        }
        Engine::Debug::LogError(fmt::format("{}; it is skipped.", problem));
        problem = std::move(nextProblem);
    }
    Engine::Debug::LogError(fmt::format("{}; no level configuration can be made, so no level is created.", problem));
    return nullptr;
}

bool LevelsController::HasPresentLevel() const
{
    // A removed level goes at the end of its frame; until then it is absent all the same.
    return currentLevel && !currentLevel->Owner().IsDestroyRequested();
}

bool LevelsController::StartLevel()
{
    // After a failed InitLevel the level it removed is still in the world until the end of the
    // frame: its character must not be set running.
    if (!HasPresentLevel())
    {
        Engine::Debug::LogWarning("There is no level to start.");
        return false;
    }
    currentLevel->GetLevelData().currentCharacter->Run();
    return true;
}

void LevelsController::KillPreviousLevel()
{
    if (!HasPresentLevel())
        return;
    // Its three handlers leave the character first, in the order they were added.
    characterSubscriptions.EndAll();
    currentLevel->Kill();
}

void LevelsController::HandleFinishReached()
{
    levelEndedCallback.Raise(LevelResult::Win);
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Win);
}

void LevelsController::HandleClashedWithWall()
{
    clashedCallback.Raise();
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Clashed);
}

void LevelsController::HandleLose()
{
    levelEndedCallback.Raise(LevelResult::Lose);
    Mediator::Instance()->StateMachine()->ChangeGameState(GameState::Lose);
    KillPreviousLevel();
}
} // namespace Varnello
