// Runs the real breakwall executable and reads what it wrote.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace E2E
{
struct RunResult
{
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// Runs breakwall with `arguments`, behind `prefix` (a command such as `env -u DISPLAY`) if given.
inline RunResult RunBreakwall(const std::string& arguments, const std::string& prefix = "")
{
    RunResult result;
    std::string command = (prefix.empty() ? "" : prefix + " ") + BREAKWALL_BINARY + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

using TestSupport::TempFolder;

// Every line of a JSON-lines file, parsed; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& file, std::string& badLine)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded())
        {
            badLine = line;
            return {};
        }
        lines.push_back(json);
    }
    return lines;
}

inline std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}
} // namespace E2E
