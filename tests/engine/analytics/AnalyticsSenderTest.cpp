// The sender's rules: batches of at most a hundred records after the device's clock, removed
// only when acknowledged or refused for good, kept and retried after a doubling wait otherwise,
// and nothing recorded or sent while collection is off or the player does not share.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsSender.h"
#include "engine/analytics/CollectorAnalytics.h"
#include "tests/engine/analytics/AnalyticsFolderTest.h"

namespace
{
using namespace Engine;

class AnalyticsSenderTest : public AnalyticsTests::AnalyticsFolderTest
{
protected:
    void SetUp() override
    {
        AnalyticsFolderTest::SetUp();
        std::string error;
        ASSERT_TRUE(outbox_.Open(folder_.string(), envelope_, error)) << error;
        ASSERT_TRUE(CollectorAddress::Parse("http://127.0.0.1:9", address_, error)) << error;
    }
    void TearDown() override
    {
        AnalyticsServices::SetSharingPlayData(true);
        outbox_.Close();
        AnalyticsFolderTest::TearDown();
    }
    void Send(CollectorAnalytics& services, int events)
    {
        for (int i = 0; i < events; ++i)
            services.SendEvent("pause", AnalyticsParameters{{"index", int32_t(i)}});
    }
    // The records of a batch's body, after its first line.
    static std::vector<nlohmann::json> Records(const std::string& body, int64_t& sent)
    {
        std::vector<nlohmann::json> records;
        size_t start = 0;
        for (size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
            records.push_back(nlohmann::json::parse(body.substr(start, end - start)));
        sent = records.front()["sent"];
        records.erase(records.begin());
        return records;
    }

    AnalyticsEnvelope envelope_{std::string(32, 'b'), std::string(32, 'c'), "test"};
    AnalyticsOutbox outbox_;
    CollectorAddress address_;
};

TEST_F(AnalyticsSenderTest, BatchesLeaveOnlyWhenAcknowledgedOrRefused)
{
    CollectorAnalytics services(outbox_, envelope_);
    AnalyticsSender sender(outbox_, services, address_);
    Send(services, 150);
    std::string body;
    ASSERT_TRUE(sender.NextBatch(0, body));
    int64_t sent = 0;
    std::vector<nlohmann::json> records = Records(body, sent);
    ASSERT_EQ(records.size(), AnalyticsSender::BatchSize);
    EXPECT_EQ(records.front()["seq"], 0);
    EXPECT_EQ(records.back()["seq"], 99);
    EXPECT_GE(sent, records.back()["time"].get<int64_t>());
    EXPECT_FALSE(sender.NextBatch(0, body)) << "one batch at a time";

    // No answer, then a failing collector: kept, and retried after one second, then two.
    sender.Finished({0, "no answer"}, 10);
    EXPECT_NEAR(sender.RetryAt(), 11, 0.2 + 1e-9);
    EXPECT_FALSE(sender.NextBatch(10.5, body));
    ASSERT_TRUE(sender.NextBatch(sender.RetryAt(), body));
    sender.Finished({503, "the store failed"}, 20);
    EXPECT_NEAR(sender.RetryAt(), 22, 0.4 + 1e-9);
    EXPECT_EQ(sender.CurrentStatus().failures, 2);
    EXPECT_NE(sender.CurrentStatus().problem.find("answered 503"), std::string::npos);

    // Acknowledged: the hundred go, and the next batch holds the rest.
    ASSERT_TRUE(sender.NextBatch(30, body));
    EXPECT_EQ(Records(body, sent).front()["seq"], 0);
    sender.Finished({200, R"({"stored":100,"duplicates":0})"}, 30);
    EXPECT_EQ(sender.RetryAt(), 0);
    EXPECT_EQ(outbox_.Pending().size(), 50u);
    // Refused for good: they go too, counted.
    ASSERT_TRUE(sender.NextBatch(31, body));
    EXPECT_EQ(Records(body, sent).front()["seq"], 100);
    sender.Finished({400, "line 2: bad"}, 31);
    EXPECT_TRUE(outbox_.Pending().empty());
    EXPECT_EQ(sender.CurrentStatus().acknowledged, 100);
    EXPECT_EQ(sender.CurrentStatus().refused, 50);
    EXPECT_FALSE(sender.NextBatch(32, body));
}

TEST_F(AnalyticsSenderTest, NothingIsRecordedOrSentWithoutConsent)
{
    CollectorAnalytics services(outbox_, envelope_);
    AnalyticsSender sender(outbox_, services, address_);
    Send(services, 2);
    std::string body;
    for (bool sharing : {false, true})
    {
        // The player's switch off, or collection switched off: nothing is recorded, nothing goes.
        AnalyticsServices::SetSharingPlayData(sharing);
        services.EnableCollection(sharing == false);
        Send(services, 3);
        EXPECT_EQ(outbox_.Appended(), 2u);
        EXPECT_FALSE(sender.NextBatch(0, body));
    }
    services.EnableCollection(true);
    // What waited goes once both are on, without a gap in its order.
    Send(services, 1);
    ASSERT_TRUE(sender.NextBatch(0, body));
    int64_t sent = 0;
    std::vector<nlohmann::json> records = Records(body, sent);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2]["seq"], 2);
}
} // namespace
