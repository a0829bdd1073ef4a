// The collector's HTTP side (cpp-httplib): POST /events takes a batch (gzip or plain, checked by
// EventBatch) and answers 200 {"stored":N,"duplicates":M} once it is stored, 400 or 413 with the
// reason for a batch it will never take, 503 when the store fails (the device tries again);
// GET /stats counts what is stored (and what this run of it took: batches, refusals, records
// that came again); GET / is the level funnel, worked out afresh. Browsers may
// post from the pages that --allow-origin names.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "collector/EventStore.h"

namespace Collector
{
class CollectorServer
{
public:
    CollectorServer(EventStore& store, std::string allowOrigin, int threads);
    ~CollectorServer();

    // Binds `host`:`port` (0: a free port, which Port then gives); false with `error` set.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const { return port_; }
    // Serves until Stop is called (from any thread); false when serving failed.
    bool Serve();
    void Stop();

    // ---- what it did
    int64_t Batches() const { return batches_.load(); }
    int64_t Refused() const { return refused_.load(); }
    // Records that came again after they were stored (a device that had no answer).
    int64_t Duplicates() const { return duplicates_.load(); }

private:
    struct Http;
    EventStore& store_;
    std::string allowOrigin_;
    std::unique_ptr<Http> http_;
    int port_ = 0;
    std::atomic<int64_t> batches_{0};
    std::atomic<int64_t> refused_{0};
    std::atomic<int64_t> duplicates_{0};
};
} // namespace Collector
