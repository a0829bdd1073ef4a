// The chart of one level in the report: the road straightened out (distance along it to the
// right, sideways across) with its walls, the finish, the end area and the bot's track; below
// it the time margin of each wall to shoot and the road's bends.
#pragma once

#include <string>

#include "app/report/LevelSummary.h"

namespace Breakwall
{
// Writes the chart as a PNG file; false with `error` set when it cannot be written.
bool DrawLevelChart(const LevelSummary& level, const std::string& file, std::string& error);
} // namespace Breakwall
