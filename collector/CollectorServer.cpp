#include "collector/CollectorServer.h"

#include <chrono>
#include <cstdio>

#include <httplib.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "collector/EventBatch.h"
#include "collector/FunnelReport.h"

namespace Collector
{
namespace
{
// A compressed batch larger than this is refused before it is read.
constexpr size_t MaxCompressedBytes = 1024 * 1024;

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

struct CollectorServer::Http
{
    httplib::Server server;
};

CollectorServer::CollectorServer(EventStore& store, std::string allowOrigin, int threads)
    : store_(store), allowOrigin_(std::move(allowOrigin)), http_(std::make_unique<Http>())
{
    httplib::Server& server = http_->server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_payload_max_length(MaxCompressedBytes);
    server.set_tcp_nodelay(true);
    server.set_read_timeout(30);
    server.set_default_headers({{"Access-Control-Allow-Origin", allowOrigin_}});

    server.Options("/events",
                   [](const httplib::Request&, httplib::Response& response)
                   {
                       response.status = 204;
                       response.set_header("Access-Control-Allow-Methods", "POST");
                       response.set_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding");
                       response.set_header("Access-Control-Max-Age", "86400");
                   });

    server.Post(
        "/events",
        [this](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& reader)
        {
            // Read whole, decompressed, but never beyond the bound (a small body that
            // inflates without end is cut off there).
            std::string body;
            bool tooLarge = false;
            bool read = reader(
                [&](const char* data, size_t length)
                {
                    if (body.size() + length > EventBatch::MaxBytes)
                    {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, length);
                    return true;
                });
            if (tooLarge || !read)
            {
                ++refused_;
                response.status = tooLarge ? 413 : 400;
                response.set_content(tooLarge ? fmt::format("the batch has more than {} bytes", EventBatch::MaxBytes)
                                              : std::string("the batch could not be read"),
                                     "text/plain");
                return;
            }
            EventBatch batch;
            std::string error;
            if (!EventBatch::Parse(body, NowMs(), batch, error))
            {
                ++refused_;
                std::fprintf(stderr, "breakwall-collector: refused a batch: %s\n", error.c_str());
                response.status = 400;
                response.set_content(error, "text/plain");
                return;
            }
            StoreCounts counts;
            if (!store_.Store(batch, counts, error))
            {
                std::fprintf(stderr, "breakwall-collector: %s\n", error.c_str());
                response.status = 503;
                response.set_content("the store failed; send the batch again later", "text/plain");
                return;
            }
            ++batches_;
            duplicates_ += counts.duplicates;
            response.set_content(fmt::format("{{\"stored\":{},\"duplicates\":{}}}", counts.stored, counts.duplicates),
                                 "application/json");
        });

    server.Get("/stats",
               [this](const httplib::Request&, httplib::Response& response)
               {
                   StoreTotals totals;
                   std::string error;
                   if (!store_.Totals(totals, error))
                   {
                       response.status = 503;
                       response.set_content(error, "text/plain");
                       return;
                   }
                   nlohmann::ordered_json stats{{"events", totals.events},         {"players", totals.players},
                                                {"sessions", totals.sessions},     {"dropped", totals.dropped},
                                                {"batches", batches_.load()},      {"refused", refused_.load()},
                                                {"duplicates", duplicates_.load()}};
                   response.set_content(stats.dump(), "application/json");
               });

    server.Get("/",
               [this](const httplib::Request&, httplib::Response& response)
               {
                   FunnelFigures figures;
                   std::string error;
                   if (!FunnelFigures::Read(store_, figures, error))
                   {
                       response.status = 503;
                       response.set_content(error, "text/plain");
                       return;
                   }
                   response.set_content(FunnelReport::Page(figures), "text/html; charset=utf-8");
               });
}

CollectorServer::~CollectorServer() = default;

bool CollectorServer::Bind(const std::string& host, int port, std::string& error)
{
    httplib::Server& server = http_->server;
    if (port == 0)
        port_ = server.bind_to_any_port(host);
    else
        port_ = server.bind_to_port(host, port) ? port : -1;
    if (port_ < 0)
    {
        error = fmt::format("cannot listen on {}:{}", host, port);
        return false;
    }
    return true;
}

bool CollectorServer::Serve()
{
    return http_->server.listen_after_bind();
}

void CollectorServer::Stop()
{
    http_->server.stop();
}
} // namespace Collector
