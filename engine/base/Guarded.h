// Runs what the engine calls on another's behalf (a component's hook or contact, an animator
// behaviour, a tween's property or callback): an exception it throws is logged and goes no
// further, so that one faulty piece of game code never ends the frame.
#pragma once

#include <exception>
#include <utility>

namespace Engine
{
// Logs an exception that a guarded action threw (Debug::LogException).
void LogGuardedException(const std::exception& exception);

// Runs `action`; true when it ran to its end, false when it threw (the exception logged).
template <class F> bool Guarded(F&& action)
{
    try
    {
        std::forward<F>(action)();
        return true;
    }
    catch (const std::exception& exception)
    {
        LogGuardedException(exception);
        return false;
    }
}
} // namespace Engine
