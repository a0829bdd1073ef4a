// Registers the game's component, asset and record types (and the engine's that they use).
#pragma once

#include <span>

namespace Varnello
{
void RegisterGameTypes();
// The same in parts, a few subsystems a part, for a start that runs in steps.
std::span<void (*const)()> GameTypeParts();
} // namespace Varnello
