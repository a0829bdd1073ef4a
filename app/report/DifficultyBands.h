// The bands the campaign's difficulty curve must keep, measured with the simulated players:
// the first levels are won by nearly every newcomer, an expert wins every level, the casual
// player's win rate falls across the campaign and never rises much from one level to the next
// except after a level marked as a peak, and the finale is won by some casual players, not most.
#pragma once

#include <vector>

#include "app/report/LevelSummary.h"

namespace Breakwall::Bands
{
// Levels 0 .. FirstLevels-1 (the tutorial and levels 1 to 3) are won by at least NoviceFirst
// percent of novices.
inline constexpr int FirstLevels = 4;
inline constexpr double NoviceFirst = 90;
// Every level is won by at least ExpertEvery percent of experts.
inline constexpr double ExpertEvery = 90;
// The casual win rate rises by at most CasualRise points from a level to the next, unless the
// former is a peak.
inline constexpr double CasualRise = 15;
// The last level is won by CasualLastLow to CasualLastHigh percent of casual players.
inline constexpr double CasualLastLow = 30;
inline constexpr double CasualLastHigh = 60;

// Adds to each level's problems the bands it leaves (levels in order, each with its skills'
// tallies); levels without the skill a band needs are not judged by that band.
void Check(std::vector<LevelSummary>& levels);
} // namespace Breakwall::Bands
