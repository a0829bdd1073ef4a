// Registers every component, asset and record type of the engine and the game, so that
// content can name them and copies of templates can make them.
#pragma once

namespace Breakwall
{
void RegisterAllTypes();
}
