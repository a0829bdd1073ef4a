// The picture of a level from above (breakwall --level K --overview FILE.png): the road with its
// walls, dressing (in its own colours, on the setting's ground), finish and end area at true scale, cut into strips
// laid side by side (start at the bottom of the first strip), for designers and the report.
#pragma once

#include <optional>
#include <string>

#include "app/report/LevelFacts.h"

namespace Breakwall
{
// Draws `facts` (of the level at progress index `index`) into a PNG file; false with `error` set
// when it cannot be written.
bool DrawLevelOverview(const LevelFacts& facts, int index, const std::string& file, std::string& error);

// Makes level `index` headless (from `assetsDir` when given) and draws it; the exit status (0
// when the picture is written).
int WriteLevelOverview(int index, const std::string& file, const std::optional<std::string>& assetsDir);
} // namespace Breakwall
