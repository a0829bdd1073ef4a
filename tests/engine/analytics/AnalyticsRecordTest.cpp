// Records and addresses: both services' forms are JSON lines the collector reads, texts escaped
// and kept UTF-8; a line cut short anywhere is never taken for a record; collector addresses are
// read or refused with the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsIdSource.h"
#include "engine/analytics/AnalyticsRecord.h"
#include "engine/analytics/CollectorAddress.h"

namespace
{
using namespace Engine;

const AnalyticsEnvelope Envelope{std::string(32, 'b'), std::string(32, 'c'), "1.2 \"beta\""};

TEST(AnalyticsRecord, BothFormsAreJsonLinesWithTheirTypes)
{
    std::string line;
    AnalyticsIdSource ids;
    std::string id = ids.NextText();
    AnalyticsRecord::WriteEvent(line, id, Envelope, 7, 1700000000123, "level-clash",
                                AnalyticsParameters{{"index", int32_t(3)},
                                                    {"wall", std::string("Wall \"A\"\n\x01 caf\xc3\xa9 \xff")},
                                                    {"distance", 12.5},
                                                    {"far", std::numeric_limits<double>::infinity()},
                                                    {"on", true}});
    ASSERT_EQ(line.back(), '\n');
    nlohmann::ordered_json typed = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(typed["id"], id);
    EXPECT_EQ(typed["seq"], 7);
    EXPECT_EQ(typed["build"], "1.2 \"beta\"");
    EXPECT_EQ(typed["service"], "second");
    EXPECT_EQ(typed["parameters"].dump(),
              R"({"index":3,"wall":"Wall \"A\"\n\u0001 café �","distance":12.5,"far":null,"on":true})");

    AnalyticsRecord::WriteEvent(line, id, Envelope, 8, 1700000000124, "level-complete",
                                std::vector<AnalyticsTextParameter>{{"index", "1"}, {"id", "Level_0(copy)"}});
    nlohmann::ordered_json texts = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(texts["service"], "first");
    EXPECT_EQ(texts["parameters"].dump(), R"x({"index":"1","id":"Level_0(copy)"})x");
    EXPECT_EQ(AnalyticsRecord::Id(line), id);

    // Cut anywhere, a record is either not one by its id or not JSON: the outbox drops it.
    for (size_t length = 0; length + 1 < line.size(); ++length)
    {
        std::string_view cut(line.data(), length);
        EXPECT_TRUE(AnalyticsRecord::Id(cut).empty() || !nlohmann::json::accept(cut)) << cut;
    }
}

TEST(AnalyticsRecord, IdsAreDistinctHex)
{
    AnalyticsIdSource first, second;
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
    {
        for (AnalyticsIdSource* source : {&first, &second})
        {
            std::string id = source->NextText();
            EXPECT_TRUE(AnalyticsRecord::IsId(id)) << id;
            EXPECT_TRUE(seen.insert(id).second) << id;
        }
    }
}

TEST(CollectorAddress, ReadsAddressesAndSaysWhatIsWrong)
{
    struct Case
    {
        const char* text;
        const char* events; // the batches' address, or the reason it is refused
    };
    const Case cases[] = {
        {"http://127.0.0.1:8090", "http://127.0.0.1:8090/events"},
        {"http://collector.example", "http://collector.example:80/events"},
        {"https://play.example/v1/", "https://play.example:443/v1/events"},
        {"http://[::1]:9000", "http://[::1]:9000/events"},
        {"ftp://host", "does not start with http:// or https://"},
        {"http://", "names no host"},
        {"http://host:0", "a port that is not a number from 1 to 65535"},
        {"http://host:99999", "a port that is not a number from 1 to 65535"},
        {"http://host:80/a?b=c", "has a query or fragment"},
        {"http://ho st", "where its path or port should begin"},
        {"http://[::1", "does not close it"},
    };
    for (const Case& c : cases)
    {
        CollectorAddress address;
        std::string error;
        bool read = CollectorAddress::Parse(c.text, address, error);
        if (read)
            EXPECT_EQ(address.EventsUrl(), c.events) << c.text;
        else
            EXPECT_NE(error.find(c.events), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(read, std::string(c.events).starts_with("http")) << c.text << ": " << error;
    }
}
} // namespace
