// The states of the game and the clicks of its screens.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class GameState : int32_t
{
    Initialization = 0,  // a level is being created; the loading screen shows
    WaitingStart = 1,    // the level is ready; the game screen waits for the first press
    InProgress = 2,      // the character runs
    Clashed = 3,         // the character ran into a killing wall
    Lose = 4,            // the level is lost
    ReachedLevelEnd = 5, // declared; no flow of the game sets it
    Win = 6,             // the character reached the end area; the level is won
};

inline Engine::EnumDesc ReflectEnum(GameState)
{
    return {"Varnello.GameState",
            {{"Initialization", 0},
             {"WaitingStart", 1},
             {"InProgress", 2},
             {"Clashed", 3},
             {"Lose", 4},
             {"ReachedLevelEnd", 5},
             {"Win", 6}}};
}

// The name of a state ("WaitingStart"), or its number for a value outside the enumeration.
std::string ToString(GameState state);
} // namespace Varnello
