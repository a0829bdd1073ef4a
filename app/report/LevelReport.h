// The level report (breakwall --report DIR): every level played headless twice, by the bot and
// with no play after the first tap, measured and written to DIR as a Markdown table
// ("levels.md") and a chart per level ("Level_<n>.png"). It fails when a level cannot be won by
// the bot or is won without play.
#pragma once

#include <string>

#include "app/report/LevelPlay.h"

namespace Breakwall
{
struct ReportOptions
{
    std::string folder;
    PlaySettings plays;
};

// Writes the report; the exit status of the run (0: every level is won by the bot and lost
// without play; 1: some level is not; 2: the report could not be made).
int RunLevelReport(const ReportOptions& options);
} // namespace Breakwall
