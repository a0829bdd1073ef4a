// Where the game keeps its files on this device when no folder is given.
#pragma once

#include <string>

namespace Engine
{
// The per-user data folder of the game as the system names it (made when missing), without a
// trailing separator; empty with `error` set when the system has none.
std::string DefaultPersistentDataPath(std::string& error);
} // namespace Engine
