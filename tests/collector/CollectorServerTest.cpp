// The collector over HTTP: a gzip batch is stored and acknowledged, sent again it is counted as
// duplicates, a bad one is refused with its reason, one that inflates past the bound is refused
// whole, and a browser's preflight is answered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include <httplib.h>
#include <zlib.h>

#include "collector/CollectorServer.h"
#include "tests/collector/CollectorFixture.h"

namespace
{
using namespace Collector;
using namespace CollectorTests;

std::string Gzip(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

class CollectorServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("breakwall-server-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::string error;
        store_ = EventStore::Open("sqlite:" + (folder_ / "events.db").string(), error);
        ASSERT_TRUE(store_) << error;
        server_ = std::make_unique<CollectorServer>(*store_, "https://play.example", 4);
        ASSERT_TRUE(server_->Bind("127.0.0.1", 0, error)) << error;
        serving_ = std::thread([this] { server_->Serve(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }
    void TearDown() override
    {
        server_->Stop();
        serving_.join();
        server_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }

    httplib::Result PostGzip(const std::string& body)
    {
        return client_->Post("/events", {{"Content-Encoding", "gzip"}}, Gzip(body), "application/x-ndjson");
    }

    std::filesystem::path folder_;
    std::unique_ptr<EventStore> store_;
    std::unique_ptr<CollectorServer> server_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(CollectorServerTest, StoresAGzipBatchOnceAndCountsIt)
{
    int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string body = Batch(now, {EventLine(1, Id(1, 'b'), Id(1, 'c'), 0, now, "session-start", R"({"index":0})"),
                                   EventLine(2, Id(1, 'b'), Id(1, 'c'), 1, now, "level-start", R"({"index":0})")});
    httplib::Result first = PostGzip(body);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, R"({"stored":2,"duplicates":0})");
    EXPECT_EQ(first->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    httplib::Result again = PostGzip(body);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, R"({"stored":0,"duplicates":2})");

    httplib::Result stats = client_->Get("/stats");
    ASSERT_TRUE(stats);
    EXPECT_NE(stats->body.find(R"("events":2,"players":1,"sessions":1)"), std::string::npos) << stats->body;
    httplib::Result page = client_->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<svg"), std::string::npos);
}

TEST_F(CollectorServerTest, RefusesBadAndOversizedBatchesAndAnswersPreflights)
{
    httplib::Result bad = PostGzip("{\"sent\":1}\n{\"id\":\"x\"}\n");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_NE(bad->body.find("line 2: the member \"player\" is missing"), std::string::npos) << bad->body;

    // A few kilobytes that inflate far past the bound.
    httplib::Result bomb = PostGzip(std::string(EventBatch::MaxBytes + 1024, ' '));
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->status, 413);

    httplib::Result preflight = client_->Options("/events", {{"Origin", "https://play.example"},
                                                             {"Access-Control-Request-Method", "POST"},
                                                             {"Access-Control-Request-Headers", "content-encoding"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Content-Encoding"), std::string::npos);
    EXPECT_EQ(server_->Refused(), 2);
}
} // namespace
