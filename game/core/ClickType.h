// The clicks that the screens send to the state machine.
#pragma once

#include "engine/base/Reflection.h"

namespace Varnello
{
enum class ClickType : int32_t
{
    Start = 0,    // the first press on the game screen: start the created level
    Restart = 1,  // the lose screen's button: create the same level again
    MoveNext = 2, // the win screen's button: create the next level
};

inline Engine::EnumDesc ReflectEnum(ClickType)
{
    return {"Varnello.ClickType", {{"Start", 0}, {"Restart", 1}, {"MoveNext", 2}}};
}

std::string ToString(ClickType click);
} // namespace Varnello
