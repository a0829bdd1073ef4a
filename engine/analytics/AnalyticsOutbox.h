// The durable outbox of play data: every record is written to a file of the data folder before
// anything sends it, and leaves only once the collector has acknowledged it.
//
// Three files, so that the game's appends never wait on the sender's slow work:
//   "analytics-outbox.jsonl"  the game appends each record to it with one write, which survives
//                             a kill of the process the moment it returns;
//   "analytics-taken.jsonl"   the outbox, renamed away whole by the sender (the game goes on
//                             appending to a new outbox at once);
//   "analytics-sending.jsonl" the records the sender holds, oldest first, always replaced as a
//                             whole (AtomicFile) when records join it or leave it.
// A kill at any moment leaves each record in one of these files or acknowledged: the taken file
// is merged into the sending one (a record already there, by its id, is not taken twice) before
// it is removed, and a line cut short by a kill is set apart from the next record and dropped
// when it is taken. A record acknowledged but still in the sending file when the process died
// is sent again, which the collector, storing by id, does not count twice.
//
// At most `bound` records wait: beyond it the oldest go, and a record of how many went takes
// their place at the front (it is sent like any other).
//
// Append may be called from any thread; everything else of the sending side belongs to one
// thread (the sender's) once the outbox is open.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/analytics/AnalyticsEnvelope.h"
#include "engine/analytics/AnalyticsIdSource.h"

namespace Engine
{
class AnalyticsOutbox
{
public:
    static constexpr size_t DefaultBound = 10000;
    static constexpr const char* OutboxFile = "analytics-outbox.jsonl";
    static constexpr const char* TakenFile = "analytics-taken.jsonl";
    static constexpr const char* SendingFile = "analytics-sending.jsonl";

    AnalyticsOutbox() = default;
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Opens the outbox in `folder` and reads the records that wait in the sending file; the
    // envelope signs the records of what was dropped. False with `error` set when the outbox
    // file cannot be opened for appending.
    bool Open(const std::string& folder, const AnalyticsEnvelope& envelope, std::string& error,
              size_t bound = DefaultBound);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Folder() const { return folder_; }

    // ---- the game's side
    // Appends one record line (ending with '\n') in one write; false when the file refused it
    // (a full disk), and the record is lost.
    bool Append(std::string_view line);
    // Records appended since the outbox was opened.
    uint64_t Appended() const { return appended_.load(); }
    // Waits until more than `seen` records were appended, `until` passes or Interrupt is called;
    // true when records were appended.
    bool WaitForAppend(uint64_t seen, std::chrono::steady_clock::time_point until);
    // Ends the waits under way and those to come, until the next Open.
    void Interrupt();

    // ---- the sender's side
    // Moves what the game appended into the records to send, applies the bound, and replaces
    // the sending file when they changed (removals included). False with `error` set when a
    // file could not be written; what was taken is then taken again by the next call.
    bool Take(std::string& error);
    // The records to send, oldest first, each a line without its '\n'.
    const std::vector<std::string>& Pending() const { return pending_; }
    // Removes the oldest `count` records (acknowledged, or refused for good). The sending file
    // follows at the next Take or Close, in one replacement with what joins it: a process that
    // dies before sends them again, which the collector does not count twice.
    void Remove(size_t count);
    // Records dropped by the bound or found cut short, since the outbox was opened.
    int64_t Dropped() const { return dropped_.load(); }

private:
    std::string PathOf(const char* file) const;
    // Puts a fresh outbox file in place (the data folder made again when it was removed) and
    // hands back what the old one held, read through its descriptor; under the lock.
    bool ReplaceOutboxFile(std::string& content, std::string& error);
    bool WriteSending(std::string& error);
    void AddLines(std::string_view content);

    std::string folder_;
    AnalyticsEnvelope envelope_;
    size_t bound_ = DefaultBound;
    AnalyticsIdSource ids_;

    // The game's side: the outbox file, under the lock.
    std::mutex mutex_;
    std::condition_variable appendedSignal_;
    int fd_ = -1;
    std::atomic<uint64_t> appended_{0};
    bool interrupted_ = false;

    // The sender's side.
    std::vector<std::string> pending_;
    std::unordered_set<std::string> pendingIds_;
    bool removed_ = false; // records left that the sending file still holds
    std::atomic<int64_t> dropped_{0};
    std::string line_;
};
} // namespace Engine
