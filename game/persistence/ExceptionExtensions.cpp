#include "game/persistence/ExceptionExtensions.h"

#include "engine/base/Log.h"

namespace General
{
Failure Failure::Caught(const std::exception& exception, std::string source)
{
    // Skip CurrentStackTrace and this function: the trace starts at the catch site.
    std::string trace = Engine::CurrentStackTrace(2);
    if (!trace.empty() && trace.back() == '\n')
        trace.pop_back();
    return {exception.what(), std::move(trace), std::move(source)};
}

void ExceptionExtensions::Debug(const Failure& failure)
{
    std::string text;
    text.reserve(failure.message.size() + failure.stackTrace.size() + failure.source.size() + 3);
    text += failure.message;
    text += '\n';
    text += failure.stackTrace;
    text += '\n';
    text += failure.source;
    text += '\n';
    Engine::Debug::LogWarning(text);
}
} // namespace General
