// The command line of breakwall-collector.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Collector
{
struct CollectorOptions
{
    std::string host = "127.0.0.1"; // loopback unless told otherwise
    int port = 8090;
    std::string store;                     // "sqlite:FILE" or a PostgreSQL connection string
    std::optional<std::string> reportDir;  // write the funnel there and exit
    std::optional<std::string> exportFile; // write every event as JSON lines there and exit
    std::string allowOrigin = "*";         // the pages that may post from a browser
    int threads = 8;                       // requests served at once
    bool help = false;
};

// Parses the arguments after the program name; false with a message naming the bad argument.
bool ParseCollectorOptions(const std::vector<std::string>& arguments, CollectorOptions& options, std::string& error);
const char* CollectorUsage();
} // namespace Collector
