#include "engine/analytics/AnalyticsOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsRecord.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/DeviceStorage.h"
#include "engine/base/Path.h"

namespace Engine
{
namespace
{
constexpr int OpenFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC;

bool ReadWholeFile(const std::string& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = std::move(text).str();
    return true;
}

// Writes all of `data` at the end of the file, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty())
    {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// What the file behind `fd` holds, read from its start.
std::string ReadThrough(int fd)
{
    std::string content;
    char buffer[65536];
    for (off_t at = 0;;)
    {
        ssize_t count = ::pread(fd, buffer, sizeof buffer, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
        at += count;
    }
    return content;
}

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " '" + path + "': " + std::strerror(errno);
}
} // namespace

AnalyticsOutbox::~AnalyticsOutbox()
{
    Close();
}

std::string AnalyticsOutbox::PathOf(const char* file) const
{
    return Path::Combine(folder_, file);
}

bool AnalyticsOutbox::Open(const std::string& folder, const AnalyticsEnvelope& envelope, std::string& error,
                           size_t bound)
{
    Close();
    folder_ = folder;
    envelope_ = envelope;
    bound_ = bound;
    const std::string outbox = PathOf(OutboxFile);
    int fd = ::open(outbox.c_str(), OpenFlags, 0666);
    if (fd < 0 && errno == ENOENT && DeviceStorage::RemakeDataFolder(outbox))
        fd = ::open(outbox.c_str(), OpenFlags, 0666);
    if (fd < 0)
    {
        error = SystemError("cannot open the analytics outbox", outbox);
        return false;
    }
    // A process killed in the middle of an append leaves a line cut short: the next record
    // starts on a line of its own, and the cut one is dropped when it is taken.
    struct stat status
    {
    };
    char last = '\n';
    if (::fstat(fd, &status) == 0 && status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 &&
        last != '\n')
        WriteAll(fd, "\n");
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
        interrupted_ = false;
    }
    std::string sending;
    if (ReadWholeFile(PathOf(SendingFile), sending))
        AddLines(sending);
    return true;
}

void AnalyticsOutbox::Close()
{
    if (removed_)
    {
        std::string ignored;
        WriteSending(ignored);
    }
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
    pendingIds_.clear();
}

// ---- the game's side ---------------------------------------------------------------------------

bool AnalyticsOutbox::Append(std::string_view line)
{
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || !WriteAll(fd_, line))
            return false;
        appended_.fetch_add(1);
    }
    appendedSignal_.notify_all();
    return true;
}

bool AnalyticsOutbox::WaitForAppend(uint64_t seen, std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(mutex_);
    appendedSignal_.wait_until(lock, until, [&] { return appended_.load() > seen || interrupted_; });
    return appended_.load() > seen;
}

void AnalyticsOutbox::Interrupt()
{
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    appendedSignal_.notify_all();
}

// ---- the sender's side -------------------------------------------------------------------------

bool AnalyticsOutbox::ReplaceOutboxFile(std::string& content, std::string& error)
{
    const std::string outbox = PathOf(OutboxFile);
    content = ReadThrough(fd_);
    DeviceStorage::RemakeDataFolder(outbox);
    int fresh = ::open(outbox.c_str(), OpenFlags | O_TRUNC, 0666);
    if (fresh < 0)
    {
        error = SystemError("cannot make the analytics outbox again", outbox);
        content.clear();
        return false;
    }
    ::close(fd_);
    fd_ = fresh;
    return true;
}

bool AnalyticsOutbox::Take(std::string& error)
{
    const std::string taken = PathOf(TakenFile);
    std::string content;
    bool fromFile = ReadWholeFile(taken, content);
    if (!fromFile)
    {
        std::lock_guard lock(mutex_);
        struct stat status
        {
        };
        if (fd_ < 0 || (::fstat(fd_, &status) == 0 && status.st_size == 0 && status.st_nlink > 0))
            return !removed_ || WriteSending(error);
        const std::string outbox = PathOf(OutboxFile);
        if (status.st_nlink > 0 && ::rename(outbox.c_str(), taken.c_str()) == 0)
        {
            int fresh = ::open(outbox.c_str(), OpenFlags, 0666);
            if (fresh < 0)
            {
                // The game keeps appending to the file it has, which goes back in its place.
                error = SystemError("cannot open a new analytics outbox", outbox);
                ::rename(taken.c_str(), outbox.c_str());
                return false;
            }
            ::close(fd_);
            fd_ = fresh;
            fromFile = ReadWholeFile(taken, content);
        }
        // The file or its folder was removed while the game ran: what it held is still there
        // through the descriptor, and a new outbox takes its place.
        else if (!ReplaceOutboxFile(content, error))
            return false;
    }

    AddLines(content);
    if (!WriteSending(error))
        return false;
    if (fromFile)
        ::unlink(taken.c_str());
    return true;
}

void AnalyticsOutbox::AddLines(std::string_view content)
{
    int64_t lost = 0;    // records gone now
    int64_t carried = 0; // earlier counts of gone records, gone with the oldest
    while (!content.empty())
    {
        size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty())
            continue;
        std::string_view id = AnalyticsRecord::Id(line);
        if (id.empty() || !nlohmann::json::accept(line))
        {
            ++lost;
            continue;
        }
        if (pendingIds_.emplace(id).second)
            pending_.emplace_back(line);
    }

    // Beyond the bound the oldest go; so do earlier counts of what went, which the new one adds up.
    if (pending_.size() > bound_)
    {
        size_t excess = pending_.size() - bound_;
        for (size_t i = 0; i < excess; ++i)
        {
            nlohmann::json record = nlohmann::json::parse(pending_[i], nullptr, false);
            if (record.is_object() && record.contains("dropped") && record["dropped"].is_number_integer())
                carried += record["dropped"].get<int64_t>();
            else
                ++lost;
            pendingIds_.erase(std::string(AnalyticsRecord::Id(pending_[i])));
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    if (lost + carried == 0)
        return;
    dropped_.fetch_add(lost);
    AnalyticsIdSource::Id id = ids_.Next();
    AnalyticsRecord::WriteDropped(line_, std::string_view(id.data(), id.size()), envelope_, AnalyticsRecord::Now(),
                                  lost + carried);
    line_.pop_back();
    pendingIds_.emplace(id.data(), id.size());
    pending_.insert(pending_.begin(), line_);
}

bool AnalyticsOutbox::WriteSending(std::string& error)
{
    removed_ = false;
    std::string content;
    size_t size = 0;
    for (const std::string& line : pending_)
        size += line.size() + 1;
    content.reserve(size);
    for (const std::string& line : pending_)
    {
        content += line;
        content += '\n';
    }
    if (AtomicFile::TryReplace(PathOf(SendingFile), content, &error))
        return true;
    removed_ = true;
    return false;
}

void AnalyticsOutbox::Remove(size_t count)
{
    count = std::min(count, pending_.size());
    for (size_t i = 0; i < count; ++i)
        pendingIds_.erase(std::string(AnalyticsRecord::Id(pending_[i])));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    removed_ = removed_ || count > 0;
}
} // namespace Engine
