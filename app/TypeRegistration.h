// Registers every component, asset and record type of the engine and the game, so that
// content can name them and copies of templates can make them.
#pragma once

namespace Breakwall
{
// All at once (again: nothing).
void RegisterAllTypes();
// The same a subsystem's types a call, for a start that runs in steps; true once all are.
bool RegisterTypesStep();
} // namespace Breakwall
