#include "game/persistence/Internal/StoredFiles.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "game/persistence/Internal/Files.h"

namespace General::SaveLoad::Internal
{
void StoredFiles::NoteLoad(const std::string& path, bool unreadable)
{
    if (unreadable)
        unreadable_.insert(path);
    else
        unreadable_.erase(path);
}

void StoredFiles::KeepUnreadableAside(const std::string& path)
{
    if (!unreadable_.count(path))
        return;
    if (!FileExists(path))
    {
        unreadable_.erase(path);
        return;
    }
    std::string aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(),
                                fmt::format("Could not keep the unreadable file '{}' aside as '{}', so it is not "
                                            "replaced",
                                            path, aside));
    unreadable_.erase(path);
    Engine::Debug::LogWarning(fmt::format(
        "The file '{}' could not be read; it was kept as '{}' before a new one took its place.", path, aside));
}

bool StoredFiles::NoteSaveFailed(const std::string& path)
{
    return failing_.insert(path).second;
}

void StoredFiles::NoteSaved(const std::string& path)
{
    failing_.erase(path);
}
} // namespace General::SaveLoad::Internal
