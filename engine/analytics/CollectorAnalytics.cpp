#include "engine/analytics/CollectorAnalytics.h"

#include "engine/analytics/AnalyticsRecord.h"

namespace Engine
{
CollectorAnalytics::CollectorAnalytics(AnalyticsOutbox& outbox, AnalyticsEnvelope envelope)
    : outbox_(outbox), envelope_(std::move(envelope))
{
    // Room for a long event, so that the first events allocate nothing either.
    line_.reserve(1024);
}

template <class Parameters> void CollectorAnalytics::Record(const std::string& eventName, const Parameters& parameters)
{
    if (!Collecting())
        return;
    AnalyticsIdSource::Id id = ids_.Next();
    AnalyticsRecord::WriteEvent(line_, std::string_view(id.data(), id.size()), envelope_, seq_, AnalyticsRecord::Now(),
                                eventName, parameters);
    if (outbox_.Append(line_))
        ++seq_;
    else
        refused_.fetch_add(1);
}

void CollectorAnalytics::SendEvent(const std::string& eventName, const std::vector<AnalyticsTextParameter>& parameters)
{
    Record(eventName, parameters);
}

void CollectorAnalytics::SendEvent(const std::string& eventName, const AnalyticsParameters& parameters)
{
    Record(eventName, parameters);
}

std::future<int> CollectorAnalytics::PrepareAsync()
{
    std::promise<int> ready;
    ready.set_value(0);
    return ready.get_future();
}

void CollectorAnalytics::EnableCollection(bool enabled)
{
    collection_ = enabled;
}

bool CollectorAnalytics::Collecting() const
{
    return collection_.load() && AnalyticsServices::SharingPlayData();
}
} // namespace Engine
