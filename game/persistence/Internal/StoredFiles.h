// What a file strategy remembers of its files from one call to the next: the stored files that
// could not be read, which are kept aside as "<file>.bad" before a save replaces them, and the
// files whose saves are failing, whose failure is warned of once until a save succeeds again.
#pragma once

#include <set>
#include <string>

namespace General::SaveLoad::Internal
{
class StoredFiles
{
public:
    // After a load: whether the file at `path` was there and could not be read as a record.
    void NoteLoad(const std::string& path, bool unreadable);
    // Before the file at `path` is replaced: an unreadable stored file is renamed to
    // "<path>.bad" (with a warning), so that what it held is never lost to the new record.
    // Throws when it cannot be moved aside; the file is then not to be replaced.
    void KeepUnreadableAside(const std::string& path);
    // After a save: true when this failure is to be warned of (the first since the file was last
    // saved, or ever); a success ends the failing spell.
    bool NoteSaveFailed(const std::string& path);
    void NoteSaved(const std::string& path);

private:
    std::set<std::string> unreadable_;
    std::set<std::string> failing_;
};
} // namespace General::SaveLoad::Internal
