#include "engine/base/Log.h"

#include "engine/base/Guarded.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace Engine
{
namespace
{
struct LogState
{
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextKey = 1;
    bool console = true;
    bool captureStacks = true;
    int depth = 0; // guards against a listener that logs while it is being told
};

LogState& State()
{
    static LogState state;
    return state;
}
} // namespace

const char* LogTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

void Debug::Write(LogType type, const std::string& message, const std::string& stackTrace)
{
    LogState& state = State();
    if (state.console)
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
    if (state.depth > 4)
        return;
    ++state.depth;
    // Snapshot, so that a listener may add or remove listeners while it is told.
    auto listeners = state.listeners;
    for (auto& entry : listeners)
        entry.second(message, stackTrace, type);
    --state.depth;
}

static std::string TraceFor(LogType type)
{
    bool capture =
        State().captureStacks || type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
    return capture ? CurrentStackTrace(3) : std::string();
}

void Debug::Log(const std::string& message)
{
    Write(LogType::Log, message, TraceFor(LogType::Log));
}
void Debug::LogWarning(const std::string& message)
{
    Write(LogType::Warning, message, TraceFor(LogType::Warning));
}
void Debug::LogError(const std::string& message)
{
    Write(LogType::Error, message, TraceFor(LogType::Error));
}

void Debug::Assert(bool condition, const std::string& message)
{
    if (!condition)
        Write(LogType::Assert, message, TraceFor(LogType::Assert));
}

void Debug::LogException(const std::exception& exception)
{
    Write(LogType::Exception, exception.what(), TraceFor(LogType::Exception));
}

void LogGuardedException(const std::exception& exception)
{
    Debug::LogException(exception);
}

int Debug::AddListener(Listener listener)
{
    LogState& state = State();
    int key = state.nextKey++;
    state.listeners.emplace_back(key, std::move(listener));
    return key;
}

void Debug::RemoveListener(int key)
{
    auto& listeners = State().listeners;
    std::erase_if(listeners, [key](const auto& entry) { return entry.first == key; });
}

void Debug::SetConsoleOutput(bool enabled)
{
    State().console = enabled;
}
void Debug::SetCaptureStackTraces(bool enabled)
{
    State().captureStacks = enabled;
}
} // namespace Engine
