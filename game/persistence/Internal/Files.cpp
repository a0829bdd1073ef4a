/*
 * Reads a whole file through POSIX calls and turns text into lines and back. The functions share
 * no state; errors travel as exceptions from ReadAllText, while FileExists only answers yes or no.
 * SplitLines and JoinLines treat the line feed as the end of a line, not as a separator.
 */
#include "game/persistence/Internal/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "engine/base/DeviceStorage.h"
#include "engine/base/Path.h"

namespace General::SaveLoad::Internal
{
std::string PersistentFilePath(const std::string& fileName)
{
    return Engine::Path::Combine(Engine::DeviceStorage::PersistentDataPath(), fileName);
}

bool FileExists(const std::string& path)
{
    struct stat status;
    // A missing parent folder also gives ENOENT and so counts as absent, while EACCES or ENOTDIR
    // counts as existing.
    return ::stat(path.c_str(), &status) == 0 || errno != ENOENT;
}

std::string ReadAllText(const std::string& path)
{
    auto fail = [&path](int error) -> std::system_error
    { return std::system_error(error, std::generic_category(), fmt::format("Could not read the file '{}'", path)); };

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fail(errno);
    std::string content;
    char buffer[16384];
    for (;;)
    {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0)
        {
            // A signal interrupted the read before any byte arrived, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            // close may overwrite errno, so the cause of the failed read is kept first.
            int error = errno;
            ::close(fd);
            throw fail(error);
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    if (content.starts_with("\xEF\xBB\xBF"))
        content.erase(0, 3);
    return content;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    // "a\nb" leaves "b" to add here; "a\n" leaves nothing, and "\n" alone yields one empty line.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
        text += '\n';
    }
    return text;
}
} // namespace General::SaveLoad::Internal
