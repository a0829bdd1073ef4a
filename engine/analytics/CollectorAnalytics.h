// The two analytics services as the game ships them: each event goes, in the form its service
// was given it (the first's texts, the second's typed values) and with the envelope of the run,
// into the outbox, from where the sender takes it to the collector.
//
// Collection is on from the start: an event the game sends before the first service's
// preparation completes is kept. Switching it off (EnableCollection(false)), or the player's
// "share play data" switch (AnalyticsServices::SetSharingPlayData), stops the recording here
// and the sending; what already waits in the outbox stays there until both are on again.
// An event allocates nothing once the writer's line has grown to the longest event.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/analytics/AnalyticsEnvelope.h"
#include "engine/analytics/AnalyticsIdSource.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/platform/AnalyticsServices.h"

namespace Engine
{
class CollectorAnalytics final : public TextAnalyticsService, public TypedAnalyticsService
{
public:
    CollectorAnalytics(AnalyticsOutbox& outbox, AnalyticsEnvelope envelope);

    // ---- the services
    void SendEvent(const std::string& eventName, const std::vector<AnalyticsTextParameter>& parameters) override;
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    // Ready at once: the outbox is open before the services are installed.
    std::future<int> PrepareAsync() override;
    void EnableCollection(bool enabled) override;

    // Whether events are recorded and sent: collection on and the player sharing play data.
    bool Collecting() const;
    const AnalyticsEnvelope& Envelope() const { return envelope_; }
    // Events that the outbox refused (a full disk); read on any thread.
    int64_t Refused() const { return refused_.load(); }

private:
    template <class Parameters> void Record(const std::string& eventName, const Parameters& parameters);

    AnalyticsOutbox& outbox_;
    AnalyticsEnvelope envelope_;
    AnalyticsIdSource ids_;
    std::string line_;
    int64_t seq_ = 0;
    std::atomic<bool> collection_{true};
    std::atomic<int64_t> refused_{0};
};
} // namespace Engine
