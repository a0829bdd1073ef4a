// What every strategy call shares: the per-call path and the check for a missing encoding.
#pragma once

#include <stdexcept>
#include <string>

#include "game/persistence/IEncryption.h"

namespace General::SaveLoad::Internal
{
// A strategy's path belongs to one call: it is cleared when the call starts (a Path() read
// between calls may have built it) and when it ends, whatever the outcome.
class CallPath
{
public:
    explicit CallPath(std::string& path) : path_(path) { path_.clear(); }
    ~CallPath() { path_.clear(); }
    CallPath(const CallPath&) = delete;
    CallPath& operator=(const CallPath&) = delete;

private:
    std::string& path_;
};

// The encoding of the call; throws when none was given (a declared encoding that does not exist).
inline IEncryption& RequireEncryption(IEncryption* encryption)
{
    if (!encryption)
        throw std::invalid_argument("No text encoding was given for the record.");
    return *encryption;
}
} // namespace General::SaveLoad::Internal
