// The chart of the campaign's difficulty curve in the report: each level's win rate for each
// simulated player's skill, with the bands the curve must keep, the levels marked as peaks and
// the levels that leave a band.
#pragma once

#include <string>
#include <vector>

#include "app/report/LevelSummary.h"

namespace Breakwall
{
// Writes the chart as a PNG file; false with `error` set when it cannot be written.
bool DrawCurveChart(const std::vector<LevelSummary>& levels, int runs, const std::string& file, std::string& error);
} // namespace Breakwall
