// What every record says besides its event: whose install it comes from, which run of the game,
// which build.
#pragma once

#include <string>

namespace Engine
{
struct AnalyticsEnvelope
{
    std::string player;  // made once per install, kept in the data folder
    std::string session; // made for each run of the game
    std::string build;   // the build of the game that made the record
};
} // namespace Engine
