// The level catalogue: turns a level index into a level configuration.
#pragma once

#include <memory>
#include <string>

#include "game/levels/LevelConfig.h"
#include "game/levels/LevelLoadType.h"

namespace Varnello
{
class ILevelsLoader
{
public:
    virtual ~ILevelsLoader() = default;
    // The number of configurations N.
    virtual int GetAvailableLevelsCount() = 0;
    // The template of the configuration that (index, loadType) resolves to, or none.
    virtual Level* LoadLevelPrefab(int index, LevelLoadType loadType) = 0;
    // The configuration that (index, loadType) resolves to, or none when no resource exists at
    // the path.
    virtual std::shared_ptr<LevelConfig> LoadLevelConfig(int index, LevelLoadType loadType) = 0;
    // The template of configuration `index` (0 to N - 1) as it is stored, without resolving it:
    // nothing is drawn and it does not become the configuration a Restart replays (for lists of
    // the levels).
    virtual Level* PeekLevelPrefab(int index) = 0;
    // Where the last LoadLevelConfig looked for its configuration (for messages about missing
    // content; the index passed in is not it after a Restart or a draw).
    virtual std::string LastRequestedPath() const = 0;
    // The index that the last Common resolution produced (the one a Restart replays); -1 before
    // the first.
    virtual int LastParsedIndex() const = 0;
};
} // namespace Varnello
