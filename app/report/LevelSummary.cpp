#include "app/report/LevelSummary.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Breakwall
{
double LevelSummary::MinMargin() const
{
    double least = 1e30;
    for (const WallRow& row : rows)
        if (Facts().walls[row.wall].spansRoad)
            least = std::min(least, row.shotDown ? row.margin : -1.0);
    return least;
}

float LevelSummary::MinRoom() const
{
    float least = 1e30f;
    for (const WallRow& row : rows)
        if (!Facts().walls[row.wall].spansRoad)
            least = std::min(least, Facts().walls[row.wall].room);
    return least;
}

std::string LevelSummary::IdleOutcome() const
{
    if (!idle.started)
        return "not started";
    if (idle.result == "Lose" && !idle.clashedWith.empty())
        return "Lose at " + idle.clashedWith;
    return idle.result;
}

SkillTally Tally(const std::string& skill, const std::vector<SkillOutcome>& outcomes)
{
    SkillTally tally;
    tally.skill = skill;
    tally.runs = static_cast<int>(outcomes.size());
    float reached = 0;
    int losses = 0;
    for (const SkillOutcome& outcome : outcomes)
    {
        if (outcome.result == "Win")
        {
            ++tally.wins;
            continue;
        }
        if (outcome.result != "Lose")
        {
            ++tally.timedOut;
            continue;
        }
        ++losses;
        reached += outcome.reached;
        std::string wall = outcome.clashedWith.empty() ? "a wall" : outcome.clashedWith;
        auto at = std::find_if(tally.lossesAt.begin(), tally.lossesAt.end(),
                               [&](const auto& entry) { return entry.first == wall; });
        if (at == tally.lossesAt.end())
            tally.lossesAt.emplace_back(wall, 1);
        else
            ++at->second;
    }
    tally.meanReachedOnLoss = losses > 0 ? reached / static_cast<float>(losses) : 0;
    std::sort(tally.lossesAt.begin(), tally.lossesAt.end(),
              [](const auto& a, const auto& b)
              { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    return tally;
}

const SkillTally* LevelSummary::SkillOf(const std::string& name) const
{
    for (const SkillTally& tally : skills)
        if (tally.skill == name)
            return &tally;
    return nullptr;
}

LevelSummary Summarise(int index, LevelPlay bot, LevelPlay idle)
{
    LevelSummary summary;
    summary.index = index;
    summary.bot = std::move(bot);
    summary.idle = std::move(idle);
    const LevelPlay& play = summary.bot;
    const LevelFacts& facts = play.facts;

    // A wall to shoot can be hit once the wall before it is down, it is within the bullets'
    // range and the road before it is straight enough for them to reach it: in the bot's run,
    // which fires from the start, that is when it was first hit.
    for (size_t i = 0; i < facts.walls.size(); ++i)
    {
        const WallFacts& wall = facts.walls[i];
        WallRow row;
        row.wall = i;
        row.reach = play.ReachTime(i);
        row.burst = i < play.burstTimes.size() ? play.burstTimes[i] : -1;
        row.shotDown = row.burst >= 0 && (row.reach < 0 || row.burst <= row.reach);
        if (wall.spansRoad)
        {
            double from = i < play.firstHitTimes.size() ? play.firstHitTimes[i] : -1;
            double until = row.reach >= 0 ? row.reach : (play.track.empty() ? from : play.track.back().time);
            // One shot at its first hit and one every delay after it, before the reach.
            if (from >= 0 && facts.shotDelay > 0 && until > from)
                row.shots = static_cast<int>(std::ceil((until - from) / facts.shotDelay - 1e-6));
            row.margin = row.shotDown && row.reach >= 0 ? row.reach - row.burst : 0;
        }
        else
            row.clearance = play.Clearance(i);
        summary.rows.push_back(row);
    }

    if (!summary.bot.started)
        summary.problems.push_back("the bot's play did not start: " + summary.bot.error);
    else if (summary.bot.result != "Win")
        summary.problems.push_back(
            summary.bot.result == "Lose"
                ? fmt::format("cannot be won: the bot ran into {}",
                              summary.bot.clashedWith.empty() ? "a wall" : summary.bot.clashedWith)
                : "cannot be won: the bot found no end in time");
    for (const LevelPlay* play : {&summary.bot, &summary.idle})
        if (play->started && !play->errors.empty())
            summary.problems.push_back("the game logged an error: " + play->errors.front());
    if (!summary.idle.started)
        summary.problems.push_back("the play without input did not start: " + summary.idle.error);
    else if (summary.idle.result == "Win")
        summary.problems.push_back("won without play");
    else if (summary.idle.result != "Lose")
        summary.problems.push_back("without play the level never ends");
    return summary;
}
} // namespace Breakwall
