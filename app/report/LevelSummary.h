// What the report says of one level: its two plays and, for each wall, how the player meets it
// (the time margin of a wall to shoot, the room beside a wall to avoid), how often each simulated
// player won it and where the others lost, and whether the level passes (won by the bot, lost
// without play, within the difficulty bands).
#pragma once

#include <string>
#include <vector>

#include "app/report/LevelPlay.h"
#include "app/report/SkillPlays.h"

namespace Breakwall
{
struct WallRow
{
    size_t wall = 0;   // in facts.walls
    double reach = -1; // when the bot's character reached it (-1: never)
    double burst = -1; // when it burst (-1: never)
    int shots = 0;     // shots that can hit it before it is reached, from its first hit on
    double margin = 0; // a wall to shoot: seconds between its burst and reaching it (the bot's run)
    bool shotDown = false;
    float clearance = 0; // a wall to avoid: how far the bot's character kept from it
};

// The plays of one simulated player's skill on a level.
struct SkillTally
{
    std::string skill;
    int runs = 0;
    int wins = 0;
    int timedOut = 0; // plays that found no end in time
    // The walls it ran into, with how many plays each ended, most first (ties by name).
    std::vector<std::pair<std::string, int>> lossesAt;
    float meanReachedOnLoss = 0; // how far the lost plays got on average (0 .. 1)

    // In percent.
    double WinRate() const { return runs > 0 ? 100.0 * wins / runs : 0; }
};

SkillTally Tally(const std::string& skill, const std::vector<SkillOutcome>& outcomes);

struct LevelSummary
{
    int index = 0;
    LevelPlay bot, idle;
    std::vector<WallRow> rows;
    std::vector<SkillTally> skills;    // in the order of PlayerSkill::Measured
    std::vector<std::string> problems; // empty when the level passes

    const LevelFacts& Facts() const { return bot.facts; }
    bool Passes() const { return problems.empty(); }
    // The smallest margin of the walls to shoot and the smallest room beside the walls to avoid
    // (a large number when there are none).
    double MinMargin() const;
    float MinRoom() const;
    std::string IdleOutcome() const;
    // The tally of the skill of this name, none when it was not measured.
    const SkillTally* SkillOf(const std::string& name) const;
};

LevelSummary Summarise(int index, LevelPlay bot, LevelPlay idle);
} // namespace Breakwall
