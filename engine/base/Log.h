// The engine's log: five message types printed to the console and raised as a message event.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine
{
enum class LogType
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// "Log", "Warning", "Error", "Assert" or "Exception".
const char* LogTypeName(LogType type);

// A type's name as written in code ("Varnello::DestructibleWallPart"), for messages.
std::string ReadableTypeName(const std::type_info& type);

// The stack of the calling thread as text, one frame a line, innermost first.
std::string CurrentStackTrace(int skipFrames = 1);

class Debug
{
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    // Logs an Assert message when `condition` is false.
    static void Assert(bool condition, const std::string& message);
    static void LogException(const std::exception& exception);
    // Logs a message of any type with an explicit stack trace.
    static void Write(LogType type, const std::string& message, const std::string& stackTrace);

    // The application's log-message event. Listeners are called in subscription order on the
    // thread that logs (the main thread in this game). Returns a key for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int key);

    // Whether messages are printed to standard error (tests silence them).
    static void SetConsoleOutput(bool enabled);
    // Whether the stack trace is captured for Log and Warning messages (it always is for errors).
    static void SetCaptureStackTraces(bool enabled);
};
} // namespace Engine
