#include "app/Trace.h"

#include <fmt/format.h>

#include "engine/scene/Time.h"

namespace Breakwall
{
bool Trace::Open(const std::string& file, std::string& error)
{
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_)
    {
        error = fmt::format("{}: cannot write the trace file", file);
        return false;
    }
    return true;
}

void Trace::Write(const nlohmann::ordered_json& event)
{
    if (!out_.is_open())
        return;
    nlohmann::ordered_json line;
    line["frame"] = Engine::Time::FrameCount();
    line["time"] = std::round(Engine::Time::UnscaledTime() * 1e6) / 1e6;
    for (auto& [key, value] : event.items())
        line[key] = value;
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}
} // namespace Breakwall
