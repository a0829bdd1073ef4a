// The trace of a run: one JSON object a line, each with the frame and the unscaled time.
#pragma once

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace Breakwall
{
class Trace
{
public:
    bool Open(const std::string& file, std::string& error);
    bool IsOpen() const { return out_.is_open(); }
    // Writes `event` with "frame" and "time" in front of its own members.
    void Write(const nlohmann::ordered_json& event);
    void Flush() { out_.flush(); }
    // A figure for the trace, to three decimals: 0.1, not the single-precision 0.10000000149...
    static double Rounded(float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0; }

private:
    std::ofstream out_;
};
} // namespace Breakwall
