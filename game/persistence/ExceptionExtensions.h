// The persistence library's failure logger: every failure that the library catches is logged
// once, as a warning of its message, stack trace and source.
#pragma once

#include "game/persistence/Failure.h"

namespace General
{
class ExceptionExtensions
{
public:
    // Logs a warning that reads the message, the stack trace and the source, each followed by a
    // line break; an absent part leaves only its line break.
    static void Debug(const Failure& failure);
};
} // namespace General
