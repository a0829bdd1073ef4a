// What carries the sender's batches to the collector, away from the frame: on the desktop a
// thread of its own that waits for appends and posts over HTTP (gzip); in the page, which has
// no threads, the browser's timers and its asynchronous fetch. The build picks the one of its
// platform.
#pragma once

#include <memory>

#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/AnalyticsSender.h"

namespace Engine
{
class AnalyticsSendLoop
{
public:
    // Stops at once (a post under way is cut off; its records stay in the outbox).
    virtual ~AnalyticsSendLoop() = default;
    // Starts carrying the batches of `sender`, which takes them from `outbox`; both outlive
    // the loop.
    static std::unique_ptr<AnalyticsSendLoop> Start(AnalyticsSender& sender, AnalyticsOutbox& outbox);
    // Delivers what waits for at most `seconds` (a game that closes waits no longer), then
    // stops; whatever is not delivered waits in the outbox for the next run.
    virtual void Finish(double seconds) = 0;
};
} // namespace Engine
