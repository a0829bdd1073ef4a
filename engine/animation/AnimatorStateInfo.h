// What an animator reports about a playing state.
#pragma once

#include <string>

namespace Engine
{
struct AnimatorStateInfo
{
    // StringToHash(name).
    int nameHash = 0;
    std::string name;
    // Completed plays since the state was entered: 1.0 is one full play, 2.5 half-way through
    // the third. It keeps growing in a state that does not loop (which holds its last pose).
    float normalizedTime = 0.0f;
    // Seconds of one play at the state's speed (for a blend, of the blend as weighted now). An
    // empty state counts one second a play.
    float length = 0.0f;
    bool loop = false;
};
} // namespace Engine
