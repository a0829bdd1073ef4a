// A failure that the persistence library caught: what went wrong, where and in which operation.
#pragma once

#include <exception>
#include <string>

namespace General
{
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
} // namespace General
