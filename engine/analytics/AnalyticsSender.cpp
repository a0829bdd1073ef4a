#include "engine/analytics/AnalyticsSender.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/analytics/AnalyticsRecord.h"

namespace Engine
{
AnalyticsSender::AnalyticsSender(AnalyticsOutbox& outbox, const CollectorAnalytics& services, CollectorAddress address)
    : outbox_(outbox), services_(services), address_(std::move(address))
{
}

bool AnalyticsSender::NextBatch(double now, std::string& body)
{
    if (inFlight_ > 0 || now < retryAt_ || !services_.Collecting())
        return false;
    std::string error;
    if (!outbox_.Take(error))
        // What was taken already stays pending; the rest is taken next time.
        SetProblem(error);
    const std::vector<std::string>& pending = outbox_.Pending();
    if (pending.empty())
        return false;
    size_t count = std::min(pending.size(), BatchSize);
    body.clear();
    body += fmt::format("{{\"sent\":{}}}\n", AnalyticsRecord::Now());
    for (size_t i = 0; i < count; ++i)
    {
        body += pending[i];
        body += '\n';
    }
    inFlight_ = count;
    return true;
}

void AnalyticsSender::Finished(const CollectorReply& reply, double now)
{
    size_t count = inFlight_;
    inFlight_ = 0;
    bool acknowledged = reply.status >= 200 && reply.status < 300;
    bool refused = reply.status == 400 || reply.status == 413 || reply.status == 422;
    if (acknowledged || refused)
    {
        wait_ = 0;
        retryAt_ = 0;
        outbox_.Remove(count);
        std::lock_guard lock(statusMutex_);
        status_.failures = 0;
        (acknowledged ? status_.acknowledged : status_.refused) += static_cast<int64_t>(count);
        std::string problem = refused
                                  ? fmt::format("refused {} records for good ({}: {})", count, reply.status, reply.text)
                                  : std::string();
        if (problem != status_.problem)
        {
            status_.problem = problem;
            ++status_.changes;
        }
        return;
    }
    // Not delivered: wait, doubling the wait each time, drawn between 80 % and 120 % of it.
    wait_ = wait_ == 0 ? FirstRetrySeconds : std::min(wait_ * 2, LastRetrySeconds);
    double spread = std::uniform_real_distribution<double>(0.8, 1.2)(spread_);
    retryAt_ = now + wait_ * spread;
    {
        std::lock_guard lock(statusMutex_);
        ++status_.failures;
    }
    SetProblem(fmt::format("{}; play data waits in the outbox and goes later",
                           reply.status == 0 ? reply.text : fmt::format("answered {} ({})", reply.status, reply.text)));
}

void AnalyticsSender::SetProblem(const std::string& problem)
{
    std::lock_guard lock(statusMutex_);
    if (problem == status_.problem)
        return;
    status_.problem = problem;
    ++status_.changes;
}

AnalyticsSender::Status AnalyticsSender::CurrentStatus() const
{
    std::lock_guard lock(statusMutex_);
    return status_;
}
} // namespace Engine
