#include "app/report/DifficultyBands.h"

#include <fmt/format.h>

namespace Breakwall::Bands
{
void Check(std::vector<LevelSummary>& levels)
{
    for (size_t i = 0; i < levels.size(); ++i)
    {
        LevelSummary& level = levels[i];
        if (const SkillTally* novice = level.SkillOf("novice");
            novice && level.index < FirstLevels && novice->WinRate() < NoviceFirst)
            level.problems.push_back(fmt::format("won by {:.0f} % of novices, under the {:.0f} % of the first levels",
                                                 novice->WinRate(), NoviceFirst));
        if (const SkillTally* expert = level.SkillOf("expert"); expert && expert->WinRate() < ExpertEvery)
            level.problems.push_back(
                fmt::format("won by {:.0f} % of experts, under {:.0f} %", expert->WinRate(), ExpertEvery));
        const SkillTally* casual = level.SkillOf("casual");
        if (!casual)
            continue;
        if (i > 0)
            if (const SkillTally* before = levels[i - 1].SkillOf("casual");
                before && !levels[i - 1].Facts().peak && casual->WinRate() - before->WinRate() > CasualRise)
                level.problems.push_back(fmt::format("the casual win rate rises by {:.0f} points after level {}, "
                                                     "which is not marked as a peak (at most {:.0f})",
                                                     casual->WinRate() - before->WinRate(), levels[i - 1].index,
                                                     CasualRise));
        if (i + 1 == levels.size() && (casual->WinRate() < CasualLastLow || casual->WinRate() > CasualLastHigh))
            level.problems.push_back(fmt::format("the last level is won by {:.0f} % of casual players, outside "
                                                 "{:.0f} to {:.0f} %",
                                                 casual->WinRate(), CasualLastLow, CasualLastHigh));
    }
}
} // namespace Breakwall::Bands
