// How well a simulated player plays: the human limits the autoplay bot plays with. A skill is a
// set of named figures; the bot of a skill draws its slips from a seed, so that a play can be
// played again. "perfect" has no limits at all (it never misses, it sees the whole road ahead
// at once); "novice", "casual" and "expert" are the three players the level report measures
// the levels with (their figures and where they come from are on the designers' page,
// docs/levels.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Breakwall
{
struct PlayerSkill
{
    std::string name = "perfect";
    // ---- seeing
    // Seconds between something coming into view (a wall within `readAhead`, a hint on the
    // screen) and the player's first answer to it.
    double reactionTime = 0;
    // How far ahead along the road the player reads the walls, in world units.
    float readAhead = 26;
    // ---- steering
    // Where it steers beside a wall: the middle of the free stretch, as a person does (unless it
    // already runs comfortably inside it), or, as the flawless bot does, the nearest place that
    // keeps a margin from the wall.
    bool aimsForMiddle = false;
    // Where the player steers beside a wall misses the place it meant by this much (the standard
    // deviation of a normal spread, in world units), drawn afresh for every wall.
    float steerNoise = 0;
    // Seconds a swipe takes to cover the way to the place meant, however long it is (a longer way
    // is a faster swipe).
    double swipeTime = 0;
    // The player judges where the character is this late (seconds: a mean and a spread, drawn for
    // every wall), so that a swipe stops late and overshoots.
    double stopLag = 0;
    double stopLagSpread = 0;
    // ---- firing
    // The finger stays down for this long on average (seconds, exponentially spread) before the
    // player lets go without meaning to; 0: it never lets go while playing.
    double holdTime = 0;
    // How long the finger stays up when it does (seconds on average, evenly spread from half to
    // one and a half times it).
    double liftTime = 0;

    static PlayerSkill Perfect() { return {}; }
    static PlayerSkill Novice();
    static PlayerSkill Casual();
    static PlayerSkill Expert();
    // The three skills the report measures, from the least to the most able.
    static std::vector<PlayerSkill> Measured();
    // The skill of a name ("perfect", "novice", "casual", "expert"), none for another.
    static std::optional<PlayerSkill> Named(std::string_view name);
};
} // namespace Breakwall
