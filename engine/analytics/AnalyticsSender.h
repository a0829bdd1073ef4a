// How the outbox reaches the collector, whoever carries the batches (a thread of its own on the
// desktop, the browser's fetch in the page): one batch at a time of at most BatchSize records,
// oldest first, posted as JSON lines after a first line {"sent":<ms>} with the device's clock;
// the records leave the outbox only when the collector acknowledged them (a 2xx answer), or when
// it refused them for good (400, 413, 422: retrying cannot mend them; they are counted). Any
// other outcome (no answer, 5xx, 429, a wrong address) keeps them and retries after a wait that
// doubles from one second to five minutes, drawn a little apart so that devices do not return
// all at once. Nothing is sent while collection is off or the player does not share play data.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/CollectorAddress.h"
#include "engine/analytics/CollectorAnalytics.h"

namespace Engine
{
// What the collector answered a batch: the HTTP status (0 when no answer came) and the answer's
// text, or the reason why none came.
struct CollectorReply
{
    int status = 0;
    std::string text;
};

class AnalyticsSender
{
public:
    static constexpr size_t BatchSize = 100;
    static constexpr double FirstRetrySeconds = 1;
    static constexpr double LastRetrySeconds = 300;

    AnalyticsSender(AnalyticsOutbox& outbox, const CollectorAnalytics& services, CollectorAddress address);

    const CollectorAddress& Address() const { return address_; }

    // The batch to post now, taken from the outbox; false when there is none to post: nothing
    // waits, a batch is out, a retry's wait has not passed, or nothing may be sent. `now` is in
    // seconds of a steady clock.
    bool NextBatch(double now, std::string& body);
    // What became of the batch that NextBatch gave.
    void Finished(const CollectorReply& reply, double now);
    // When the next batch may go after a failure (0: at once).
    double RetryAt() const { return retryAt_; }
    bool InFlight() const { return inFlight_ > 0; }

    // ---- for the main thread's log, read on any thread
    struct Status
    {
        int64_t acknowledged = 0; // records the collector stored
        int64_t refused = 0;      // records it refused for good
        int failures = 0;         // batches in a row that did not reach it
        uint64_t changes = 0;     // grows whenever the problem below changes
        std::string problem;      // why the last batch did not go, or what was refused; empty when well
    };
    Status CurrentStatus() const;

private:
    void SetProblem(const std::string& problem);

    AnalyticsOutbox& outbox_;
    const CollectorAnalytics& services_;
    CollectorAddress address_;
    size_t inFlight_ = 0;
    double retryAt_ = 0;
    double wait_ = 0;
    std::mt19937 spread_{std::random_device{}()};

    mutable std::mutex statusMutex_;
    Status status_;
};
} // namespace Engine
