// The level report (breakwall --report DIR): every level played headless by the flawless bot,
// with no play after the first tap, and `runs` times by each simulated player's skill (in
// several processes at once), measured and written to DIR as Markdown ("levels.md"), a chart
// per level ("Level_<n>.png") and the chart of the difficulty curve ("Curve.png"). It fails when
// a level cannot be won by the bot, is won without play or leaves the difficulty bands.
#pragma once

#include <string>

#include "app/report/LevelPlay.h"

namespace Breakwall
{
struct ReportOptions
{
    std::string folder;
    PlaySettings plays;
    int runs = 50; // plays of each skill on each level
    int jobs = 0;  // processes playing at once (0: the cores this program may use)
};

// Writes the report; the exit status of the run (0: every level is won by the bot, lost without
// play and within its bands; 1: some level is not; 2: the report could not be made).
int RunLevelReport(const ReportOptions& options);
} // namespace Breakwall
