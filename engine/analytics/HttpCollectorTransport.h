// Posts batches to the collector over HTTP or HTTPS, gzip-compressed, on a connection kept
// alive between batches. The desktop's send loop uses it from its thread; Stop may be called
// from another thread to cut a post short.
#pragma once

#include <memory>
#include <string>

#include "engine/analytics/AnalyticsSender.h"
#include "engine/analytics/CollectorAddress.h"

namespace Engine
{
class HttpCollectorTransport
{
public:
    explicit HttpCollectorTransport(const CollectorAddress& address);
    ~HttpCollectorTransport();

    // Posts `body` (JSON lines) to the collector's events path, giving up after `seconds`
    // without progress.
    CollectorReply Post(const std::string& body, double seconds);
    void Stop();

private:
    struct Client;
    CollectorAddress address_;
    std::unique_ptr<Client> client_;
};
} // namespace Engine
