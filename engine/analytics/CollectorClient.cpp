#include "engine/analytics/CollectorClient.h"

#include <fstream>

#include <fmt/format.h>

#include "engine/analytics/AnalyticsIdSource.h"
#include "engine/analytics/AnalyticsRecord.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Path.h"

namespace Engine
{
namespace
{
std::string FirstLine(const std::string& path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::string line;
    if (found)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The install's player id, made and kept the first time.
std::string PlayerId(const std::string& folder)
{
    const std::string path = Path::Combine(folder, CollectorClient::PlayerFile);
    bool found = false;
    std::string id = FirstLine(path, found);
    if (AnalyticsRecord::IsId(id))
        return id;
    id = AnalyticsIdSource().NextText();
    std::string error;
    if (!AtomicFile::TryReplace(path, id + "\n", &error))
        Debug::LogWarning(error + "; the player's id lasts for this run only.");
    return id;
}
} // namespace

CollectorClient::~CollectorClient()
{
    loop_.reset();
}

bool CollectorClient::ReadAddressFile(const std::string& folder, std::string& address, std::string& error)
{
    const std::string path = Path::Combine(folder, AddressFile);
    bool found = false;
    address = FirstLine(path, found);
    if (found && address.empty())
        error = path + ": the file holds no collector address on its first line";
    return found;
}

bool CollectorClient::Open(const std::string& folder, const CollectorAddress& address, const std::string& build,
                           std::string& error, size_t bound)
{
    AnalyticsEnvelope envelope{PlayerId(folder), AnalyticsIdSource().NextText(), build};
    if (!outbox_.Open(folder, envelope, error, bound))
        return false;
    services_ = std::make_unique<CollectorAnalytics>(outbox_, envelope);
    sender_ = std::make_unique<AnalyticsSender>(outbox_, *services_, address);
    loop_ = AnalyticsSendLoop::Start(*sender_, outbox_);
    return true;
}

void CollectorClient::ReportProgress()
{
    if (!sender_)
        return;
    if (services_->Refused() > 0 && !reportedRefusal_)
    {
        reportedRefusal_ = true;
        Debug::LogWarning(fmt::format("The analytics outbox in {} cannot be written: play data is lost until it can.",
                                      outbox_.Folder()));
    }
    AnalyticsSender::Status status = sender_->CurrentStatus();
    if (status.changes == reportedChanges_)
        return;
    reportedChanges_ = status.changes;
    if (!status.problem.empty())
        Debug::LogWarning(fmt::format("The collector at {}: {}.", sender_->Address().Origin(), status.problem));
    else
        Debug::Log("Play data reaches the collector at " + sender_->Address().Origin() + " again.");
}

void CollectorClient::Finish(double seconds)
{
    if (loop_)
        loop_->Finish(seconds);
    loop_.reset();
}
} // namespace Engine
