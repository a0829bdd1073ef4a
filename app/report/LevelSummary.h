// What the report says of one level: its two plays and, for each wall, how the player meets it
// (the time margin of a wall to shoot, the room beside a wall to avoid), and whether the level
// passes (won by the bot, lost without play).
#pragma once

#include <string>
#include <vector>

#include "app/report/LevelPlay.h"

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

struct LevelSummary
{
    int index = 0;
    LevelPlay bot, idle;
    std::vector<WallRow> rows;
    std::vector<std::string> problems; // empty when the level passes

    const LevelFacts& Facts() const { return bot.facts; }
    bool Passes() const { return problems.empty(); }
    // The smallest margin of the walls to shoot and the smallest room beside the walls to avoid
    // (a large number when there are none).
    double MinMargin() const;
    float MinRoom() const;
    std::string IdleOutcome() const;
};

LevelSummary Summarise(int index, LevelPlay bot, LevelPlay idle);
} // namespace Breakwall
