#include "game/persistence/Failure.h"

#include "engine/base/Log.h"

namespace General
{
namespace
{
// The stack of the caller of the function that calls this, without a final line break.
[[gnu::noinline]] std::string CatchSiteTrace()
{
    // Skip CurrentStackTrace, this function and Failure::Caught: the trace starts at the catch site.
    std::string trace = Engine::CurrentStackTrace(3);
    if (!trace.empty() && trace.back() == '\n')
        trace.pop_back();
    return trace;
}
} // namespace

Failure Failure::Caught(const std::exception& exception, std::string source)
{
    return {exception.what(), CatchSiteTrace(), std::move(source)};
}

Failure Failure::Caught(const std::exception& exception, std::string source, const std::string& path)
{
    std::string message = exception.what();
    if (!path.empty() && message.find(path) == std::string::npos)
        message = path + ": " + message;
    return {std::move(message), CatchSiteTrace(), std::move(source)};
}
} // namespace General
