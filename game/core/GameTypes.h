// Registers the game's component, asset and record types (and the engine's that they use).
#pragma once

namespace Varnello
{
void RegisterGameTypes();
}
