#include "app/PlayerSkill.h"

namespace Breakwall
{
// The figures are argued on the designers' page (docs/levels.md, "The simulated players").
PlayerSkill PlayerSkill::Novice()
{
    return {.name = "novice",
            .reactionTime = 0.55,
            .readAhead = 24,
            .aimsForMiddle = true,
            .steerNoise = 0.3f,
            .swipeTime = 0.6,
            .stopLag = 0.22,
            .stopLagSpread = 0.08,
            .holdTime = 5,
            .liftTime = 0.35};
}

PlayerSkill PlayerSkill::Casual()
{
    return {.name = "casual",
            .reactionTime = 0.42,
            .readAhead = 27,
            .aimsForMiddle = true,
            .steerNoise = 0.2f,
            .swipeTime = 0.45,
            .stopLag = 0.15,
            .stopLagSpread = 0.05,
            .holdTime = 10,
            .liftTime = 0.25};
}

PlayerSkill PlayerSkill::Expert()
{
    return {.name = "expert",
            .reactionTime = 0.28,
            .readAhead = 30,
            .aimsForMiddle = true,
            .steerNoise = 0.1f,
            .swipeTime = 0.35,
            .stopLag = 0.09,
            .stopLagSpread = 0.03};
}

std::vector<PlayerSkill> PlayerSkill::Measured()
{
    return {Novice(), Casual(), Expert()};
}

std::optional<PlayerSkill> PlayerSkill::Named(std::string_view name)
{
    for (const PlayerSkill& skill : {Perfect(), Novice(), Casual(), Expert()})
        if (skill.name == name)
            return skill;
    return std::nullopt;
}
} // namespace Breakwall
