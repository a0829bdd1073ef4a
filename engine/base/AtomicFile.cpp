#include "engine/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Path.h"

namespace Engine
{
namespace
{
AtomicFile::FaultInjector& Injector()
{
    static AtomicFile::FaultInjector injector;
    return injector;
}

int InjectedFault(AtomicFile::Step step, const std::string& path)
{
    const AtomicFile::FaultInjector& injector = Injector();
    return injector ? injector(step, path) : 0;
}

// A failure of one step: which step, and the errno it reported.
struct StepFailure
{
    AtomicFile::Step step;
    int error;
};

// Writes all of `content` to `fd`, retrying partial writes and interruptions.
int WriteAll(int fd, std::string_view content)
{
    size_t written = 0;
    while (written < content.size())
    {
        ssize_t count = ::write(fd, content.data() + written, content.size() - written);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<size_t>(count);
    }
    return 0;
}

// A name for the temporary file that no other replacement of this process or another uses.
std::string TemporaryPath(const std::string& path, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    std::string folder = Path::Directory(path);
    std::string name = fmt::format(".{}.{}.{}.{}.tmp", Path::FileName(path), ::getpid(), counter++, attempt);
    return folder.empty() ? name : Path::Combine(folder, name);
}

// The process id in the name of a temporary file of a replacement
// (".<file>.<process id>.<n>.<n>.tmp"), or 0 when `name` is not one.
pid_t TemporaryOwner(std::string_view name)
{
    constexpr std::string_view suffix = ".tmp";
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(suffix))
        return 0;
    name.remove_suffix(suffix.size());
    // From the end: two counters, then the process id; what is left is the file's own name.
    size_t dots[3];
    size_t end = name.size();
    for (size_t& dot : dots)
    {
        dot = name.rfind('.', end - 1);
        if (dot == std::string_view::npos || dot == 0 || dot + 1 >= end)
            return 0;
        for (size_t i = dot + 1; i < end; ++i)
            if (name[i] < '0' || name[i] > '9')
                return 0;
        end = dot;
    }
    std::string_view digits = name.substr(dots[2] + 1, dots[1] - dots[2] - 1);
    pid_t pid = 0;
    auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && last == digits.data() + digits.size() ? pid : 0;
}

// Makes the rename itself durable; a failure here cannot undo the replacement, so it is ignored.
void SyncFolder(const std::string& path)
{
    std::string folder = Path::Directory(path);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Runs the steps; on failure removes the temporary file and returns which step failed.
bool ReplaceSteps(const std::string& path, std::string_view content, StepFailure& failure)
{
    using Step = AtomicFile::Step;
    auto fail = [&failure](Step step, int error)
    {
        failure = {step, error};
        return false;
    };

    // Create: exclusive, so that a stale temporary file of a crashed run is never reused.
    if (int fault = InjectedFault(Step::Create, path))
        return fail(Step::Create, fault);
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 16; ++attempt)
    {
        temporary = TemporaryPath(path, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0 && errno == ENOENT && DeviceStorage::RemakeDataFolder(path))
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(Step::Create, errno);

    auto abandon = [&](Step step, int error)
    {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return fail(step, error);
    };

    // Write.
    if (int fault = InjectedFault(Step::Write, path))
    {
        WriteAll(fd, content.substr(0, content.size() / 2));
        return abandon(Step::Write, fault);
    }
    if (int error = WriteAll(fd, content))
        return abandon(Step::Write, error);

    // Sync: the content reaches the device before it can take the target's place.
    if (int fault = InjectedFault(Step::Sync, path))
        return abandon(Step::Sync, fault);
    if (::fsync(fd) != 0)
        return abandon(Step::Sync, errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(Step::Sync, errno);

    // Rename: the one step that makes the new content visible, all at once.
    if (int fault = InjectedFault(Step::Rename, path))
        return abandon(Step::Rename, fault);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(Step::Rename, errno);

    SyncFolder(path);
    return true;
}

// "Could not replace the file '<path>': the <step> step failed", to which the system's words for
// the error are added once (a std::system_error adds them itself).
std::string Describe(const std::string& path, const StepFailure& failure)
{
    return fmt::format("Could not replace the file '{}': the {} step failed", path, AtomicFile::StepName(failure.step));
}
} // namespace

const char* AtomicFile::StepName(Step step)
{
    switch (step)
    {
    case Step::Create: return "create";
    case Step::Write: return "write";
    case Step::Sync: return "sync";
    case Step::Rename: return "rename";
    }
    return "unknown";
}

void AtomicFile::Replace(const std::string& path, std::string_view content)
{
    StepFailure failure{};
    if (!ReplaceSteps(path, content, failure))
        throw std::system_error(failure.error, std::generic_category(), Describe(path, failure));
    DeviceStorageSetup::FileReplaced(path);
}

bool AtomicFile::TryReplace(const std::string& path, std::string_view content, std::string* error)
{
    StepFailure failure{};
    if (ReplaceSteps(path, content, failure))
    {
        DeviceStorageSetup::FileReplaced(path);
        return true;
    }
    if (error)
        *error = Describe(path, failure) + ": " + std::strerror(failure.error);
    return false;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& folder)
{
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(directory))
    {
        pid_t owner = TemporaryOwner(entry->d_name);
        // A process that still runs (this one included) may be in the middle of its replacement.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        std::string path = folder.empty() ? entry->d_name : Path::Combine(folder, entry->d_name);
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
}

void AtomicFile::SetFaultInjector(FaultInjector injector)
{
    Injector() = std::move(injector);
}
} // namespace Engine
