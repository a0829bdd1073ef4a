// The persistence library's failure logger: every failure that the library catches is logged
// once, as a warning of its message, stack trace and source.
#pragma once

#include <exception>
#include <string>

namespace General
{
// A caught failure: what went wrong, the stack where it was caught and the operation it came from.
struct Failure
{
    std::string message;
    std::string stackTrace; // one frame a line, innermost first, without a final line break
    std::string source;     // the failing operation ("General::SaveLoad::JsonStrategy::TryLoad")

    // The failure `exception` of the operation `source`, with the stack of the calling function
    // (the catch site) as its trace.
    static Failure Caught(const std::exception& exception, std::string source);
    // The same for a failure that concerns the file at `path`: the message begins with the
    // path unless it names it already.
    static Failure Caught(const std::exception& exception, std::string source, const std::string& path);
};

class ExceptionExtensions
{
public:
    // Logs a warning that reads the message, the stack trace and the source, each followed by a
    // line break; an absent part leaves only its line break.
    static void Debug(const Failure& failure);
};
} // namespace General
