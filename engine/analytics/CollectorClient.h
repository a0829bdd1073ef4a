// The play data of a run on its way to a collector: the outbox in the data folder, the two
// services that write to it (to be installed, AnalyticsServicesSetup.h), the sender and the loop
// that carries its batches. Made by the program around the game when a collector address is set.
//
// The player's id is made once per install and kept in the data folder ("analytics-player.txt");
// the session's id is new for each client. The loop's news (a collector that cannot be reached,
// records refused) reach the engine's log through ReportProgress, on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/AnalyticsSendLoop.h"
#include "engine/analytics/AnalyticsSender.h"
#include "engine/analytics/CollectorAddress.h"
#include "engine/analytics/CollectorAnalytics.h"

namespace Engine
{
class CollectorClient
{
public:
    static constexpr const char* PlayerFile = "analytics-player.txt";
    // A file of the data folder whose first line is the collector's address.
    static constexpr const char* AddressFile = "collector.txt";

    CollectorClient() = default;
    // Stops sending at once; what was not delivered waits in the outbox.
    ~CollectorClient();
    CollectorClient(const CollectorClient&) = delete;
    CollectorClient& operator=(const CollectorClient&) = delete;

    // The address in `folder`'s AddressFile: false when there is no such file, true with the
    // address (or with an empty one and `error` set when the file holds none).
    static bool ReadAddressFile(const std::string& folder, std::string& address, std::string& error);

    // Opens the outbox in `folder`, makes the services and starts sending to `address`. False
    // with `error` set when the outbox cannot be opened.
    bool Open(const std::string& folder, const CollectorAddress& address, const std::string& build, std::string& error,
              size_t bound = AnalyticsOutbox::DefaultBound);
    CollectorAnalytics& Services() { return *services_; }
    const AnalyticsSender& Sender() const { return *sender_; }

    // Logs what changed in the sending since the last call; on the main thread.
    void ReportProgress();
    // Delivers what waits for at most `seconds`, then stops sending.
    void Finish(double seconds);

private:
    AnalyticsOutbox outbox_;
    std::unique_ptr<CollectorAnalytics> services_;
    std::unique_ptr<AnalyticsSender> sender_;
    std::unique_ptr<AnalyticsSendLoop> loop_;
    uint64_t reportedChanges_ = 0;
    bool reportedRefusal_ = false;
};
} // namespace Engine
