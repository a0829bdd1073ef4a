// Reading a batch: what a good one keeps (times moved onto the collector's clock, parameters in
// their order), and the reason, naming the line, for each way a batch can be bad.
#include <gtest/gtest.h>

#include "collector/EventBatch.h"
#include "tests/collector/CollectorFixture.h"

namespace
{
using Collector::EventBatch;
using namespace CollectorTests;

constexpr int64_t Sent = 1'700'000'000'000;
const std::string Player = Id(1, 'b');
const std::string Session = Id(2, 'c');

TEST(EventBatch, KeepsEventsAndDropsOnTheCollectorsClock)
{
    std::string body =
        Batch(Sent, {EventLine(1, Player, Session, 0, Sent - 2000, "level-complete", R"({"index":1,"id":"Level_0"})"),
                     fmt::format(R"({{"id":"{}","player":"{}","build":"test","time":{},"dropped":12}})", Id(9), Player,
                                 Sent - 100)});
    EventBatch batch;
    std::string error;
    // The device's clock stands 5 s behind the collector's.
    ASSERT_TRUE(EventBatch::Parse(body, Sent + 5000, batch, error)) << error;
    ASSERT_EQ(batch.events.size(), 1u);
    EXPECT_EQ(batch.events[0].name, "level-complete");
    EXPECT_EQ(batch.events[0].parameters, R"({"index":1,"id":"Level_0"})");
    EXPECT_EQ(batch.events[0].deviceTime, Sent - 2000);
    EXPECT_EQ(batch.events[0].time, Sent + 3000);
    ASSERT_EQ(batch.drops.size(), 1u);
    EXPECT_EQ(batch.drops[0].dropped, 12);
    EXPECT_EQ(batch.drops[0].time, Sent + 4900);
}

TEST(EventBatch, RefusesABadBatchSayingWhy)
{
    std::string upperPlayer = Player;
    upperPlayer[0] = 'B';
    auto event = [](const std::string& replace, const std::string& with)
    {
        std::string line = EventLine(1, Player, Session, 3, Sent, "pause", R"({"index":2,"cause":"player"})");
        line.replace(line.find(replace), replace.size(), with);
        return Batch(Sent, {line});
    };
    struct Case
    {
        std::string body;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "the batch is empty"},
        {EventLine(1, Player, Session, 0, Sent, "pause", "{}") + "\n", "line 1: the batch must begin with"},
        {Batch(Sent, {"{\"id\":"}), "line 2: not a JSON object"},
        {Batch(Sent, {"{\"name\":\"caf\xe9\"}"}), "line 2: not a JSON object (or not UTF-8)"},
        {event("\"seq\":3", "\"seq\":-1"), "line 2: \"seq\" must be an integer of 0 or more"},
        {event(Player, upperPlayer), "line 2: \"player\" must be 32 lowercase hex digits"},
        {event("\"service\":\"second\"", "\"service\":\"third\""), "\"service\" must be \"first\" or \"second\""},
        {event("\"build\":\"test\",", ""), "the member \"build\" is missing"},
        {event("\"seq\":3", "\"seq\":3,\"extra\":1"), "the member \"extra\" is not one a record has"},
        {event("\"index\":2", "\"index\":[2]"), "the parameter \"index\" must be a text"},
        {event("\"service\":\"second\"", "\"service\":\"first\""), "the first service's parameter \"index\""},
        {event(fmt::format("\"time\":{}", Sent), fmt::format("\"time\":{}", Sent + 3'600'000)),
         "its \"time\" is 3600 s after the batch was sent"},
        {event(fmt::format("\"time\":{}", Sent), "\"time\":1000"), "days before the batch was sent"},
        {event("\"name\":\"pause\"", "\"name\":\"" + std::string(65, 'x') + "\""), "texts of 1 to 64 characters"},
    };
    for (const Case& c : cases)
    {
        EventBatch batch;
        std::string error;
        EXPECT_FALSE(EventBatch::Parse(c.body, Sent, batch, error)) << c.body;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error << "\nfor: " << c.body;
    }

    std::vector<std::string> many(EventBatch::MaxRecords + 1,
                                  EventLine(1, Player, Session, 0, Sent, "pause", R"({"index":0})"));
    EventBatch batch;
    std::string error;
    EXPECT_FALSE(EventBatch::Parse(Batch(Sent, many), Sent, batch, error));
    EXPECT_NE(error.find("more than 1000 records"), std::string::npos) << error;
}
} // namespace
