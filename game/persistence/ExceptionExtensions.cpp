#include "game/persistence/ExceptionExtensions.h"

#include "engine/base/Log.h"

namespace General
{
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
