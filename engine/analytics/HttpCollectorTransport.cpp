#include "engine/analytics/HttpCollectorTransport.h"

#include <cmath>

#include <httplib.h>

namespace Engine
{
struct HttpCollectorTransport::Client
{
    explicit Client(const std::string& origin) : client(origin) {}
    httplib::Client client;
};

HttpCollectorTransport::HttpCollectorTransport(const CollectorAddress& address)
    : address_(address), client_(std::make_unique<Client>(address.Origin()))
{
    httplib::Client& client = client_->client;
    client.set_keep_alive(true);
    // A batch is written in several pieces: without this each would wait for the last one's
    // acknowledgement.
    client.set_tcp_nodelay(true);
    client.set_compress(true);
    // An https collector proves who it is with a certificate the system trusts.
    client.enable_server_certificate_verification(true);
}

HttpCollectorTransport::~HttpCollectorTransport() = default;

CollectorReply HttpCollectorTransport::Post(const std::string& body, double seconds)
{
    httplib::Client& client = client_->client;
    auto whole = static_cast<time_t>(std::floor(seconds));
    auto micro = static_cast<time_t>((seconds - std::floor(seconds)) * 1e6);
    client.set_connection_timeout(whole, micro);
    client.set_read_timeout(whole, micro);
    client.set_write_timeout(whole, micro);
    httplib::Result result = client.Post(address_.EventsPath(), body, "application/x-ndjson");
    if (!result)
        return {0, "no answer (" + httplib::to_string(result.error()) + ")"};
    return {result->status, result->body};
}

void HttpCollectorTransport::Stop()
{
    client_->client.stop();
}
} // namespace Engine
