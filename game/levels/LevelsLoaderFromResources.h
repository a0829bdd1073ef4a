// The catalogue of level configurations stored as resources "Levels/Configs/Level_<n>". Past
// the last configuration every new level is drawn at random (never the last one); a restart
// replays the configuration resolved last.
#pragma once

#include <string>

#include "game/levels/ILevelsLoader.h"

namespace Varnello
{
class LevelsLoaderFromResources : public ILevelsLoader
{
public:
    int GetAvailableLevelsCount() override;
    Level* LoadLevelPrefab(int index, LevelLoadType loadType) override;
    std::shared_ptr<LevelConfig> LoadLevelConfig(int index, LevelLoadType loadType) override;
    Level* PeekLevelPrefab(int index) override;
    std::string LastRequestedPath() const override { return lastRequestedPath; }

    int LastParsedIndex() const override { return lastParsedIndex; }
    // The resource path of configuration `index`.
    static std::string ConfigPath(int index);

private:
    void ParseIndex(int& index);

    int availableLevelsCount = -1;
    int lastParsedIndex = -1;
    std::string lastRequestedPath;
};
} // namespace Varnello
