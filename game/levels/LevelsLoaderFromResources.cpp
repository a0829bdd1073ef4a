#include "game/levels/LevelsLoaderFromResources.h"

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "engine/scene/Random.h"
#include "game/levels/Constants.h"

namespace Varnello
{
std::string LevelsLoaderFromResources::ConfigPath(int index)
{
    return fmt::format("{}{}", Constants::LevelConfigPath, index);
}

int LevelsLoaderFromResources::GetAvailableLevelsCount()
{
    if (availableLevelsCount >= 0)
        return availableLevelsCount;
    // Counted by the type each file names, so that no level is made just to be counted. A
    // configuration that cannot be read counts too: it fails when a level of it is created,
    // with its own error, and the others still play.
    availableLevelsCount =
        static_cast<int>(Engine::Resources::CountAll<LevelConfig>(Constants::LevelConfigsFolderPath));
    // Nothing loaded for the count is kept.
    Engine::Resources::UnloadUnusedAssets();
    return availableLevelsCount;
}

std::shared_ptr<LevelConfig> LevelsLoaderFromResources::LoadLevelConfig(int index, LevelLoadType loadType)
{
    int resolved = index;
    if (loadType == LevelLoadType::Restart && lastParsedIndex >= 0)
        resolved = lastParsedIndex;
    else
        // A restart before any level was resolved resolves as a Common creation would, rather
        // than asking for a configuration at index -1 that cannot exist.
        ParseIndex(resolved);
    lastRequestedPath = ConfigPath(resolved);
    return Engine::Resources::Load<LevelConfig>(lastRequestedPath);
}

Level* LevelsLoaderFromResources::LoadLevelPrefab(int index, LevelLoadType loadType)
{
    std::shared_ptr<LevelConfig> config = LoadLevelConfig(index, loadType);
    return config ? config->Prefab() : nullptr;
}

Level* LevelsLoaderFromResources::PeekLevelPrefab(int index)
{
    std::shared_ptr<LevelConfig> config = Engine::Resources::Load<LevelConfig>(ConfigPath(index));
    return config ? config->Prefab() : nullptr;
}

void LevelsLoaderFromResources::ParseIndex(int& index)
{
    int count = GetAvailableLevelsCount();
    if (index >= count)
        // The upper bound is excluded: the last configuration is never drawn (with one
        // configuration the draw yields 0).
        index = Engine::Random::Range(0, count - 1);
    lastParsedIndex = index;
}
} // namespace Varnello
