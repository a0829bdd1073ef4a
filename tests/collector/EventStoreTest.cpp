// Both stores keep each record once by its id, however often and however concurrently it comes,
// and give the events back by player in the device's order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "collector/EventStore.h"
#include "tests/collector/CollectorFixture.h"

namespace
{
using namespace Collector;
using namespace CollectorTests;

constexpr int64_t Sent = 1'700'000'000'000;

EventBatch ParseBatch(const std::vector<std::string>& lines)
{
    EventBatch batch;
    std::string error;
    EXPECT_TRUE(EventBatch::Parse(Batch(Sent, lines), Sent, batch, error)) << error;
    return batch;
}

// Event n of player p (session p too), at a time that puts it n-th in its player's order.
std::string Event(uint64_t n, uint64_t player)
{
    return EventLine(n, Id(player, 'b'), Id(player, 'c'), static_cast<int64_t>(n),
                     Sent - 100000 + static_cast<int64_t>(n), "level-start",
                     fmt::format(R"({{"index":{},"id":"Level_{}"}})", n, n));
}

class EventStoreTest : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (GetParam() == "sqlite")
        {
            folder_ = std::filesystem::temp_directory_path() / ("breakwall-store-test-" + std::to_string(::getpid()));
            std::filesystem::create_directories(folder_);
            spec_ = "sqlite:" + (folder_ / "events.db").string();
        }
        else
        {
            static int databases = 0;
            spec_ = FreshPostgresStore("store_test_" + std::to_string(++databases));
        }
        ASSERT_FALSE(spec_.empty());
        std::string error;
        store_ = EventStore::Open(spec_, error);
        ASSERT_TRUE(store_) << error;
    }
    void TearDown() override
    {
        store_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::string spec_;
    std::unique_ptr<EventStore> store_;
};

TEST_P(EventStoreTest, KeepsEachRecordOnceAndReadsByPlayerInOrder)
{
    std::string error;
    StoreCounts counts;
    std::string drop =
        fmt::format(R"({{"id":"{}","player":"{}","build":"test","time":{},"dropped":7}})", Id(99), Id(2, 'b'), Sent);
    ASSERT_TRUE(store_->Store(ParseBatch({Event(3, 2), Event(1, 1), Event(2, 2), drop}), counts, error)) << error;
    EXPECT_EQ(counts.stored, 4);
    EXPECT_EQ(counts.duplicates, 0);
    // The same batch again (its answer was lost), then one that overlaps it.
    ASSERT_TRUE(store_->Store(ParseBatch({Event(3, 2), Event(1, 1), Event(2, 2), drop}), counts, error)) << error;
    EXPECT_EQ(counts.stored, 0);
    EXPECT_EQ(counts.duplicates, 4);
    ASSERT_TRUE(store_->Store(ParseBatch({Event(2, 2), Event(4, 1)}), counts, error)) << error;
    EXPECT_EQ(counts.stored, 1);
    EXPECT_EQ(counts.duplicates, 1);

    std::vector<std::string> read;
    ASSERT_TRUE(store_->ReadEvents(
        "second", [&](const CollectedEvent& e) { read.push_back(e.id); }, error))
        << error;
    EXPECT_EQ(read, (std::vector<std::string>{Id(1), Id(4), Id(2), Id(3)}));
    ASSERT_TRUE(store_->ReadEvents(
        "first", [&](const CollectedEvent&) { ADD_FAILURE(); }, error))
        << error;

    StoreTotals totals;
    ASSERT_TRUE(store_->Totals(totals, error)) << error;
    EXPECT_EQ(totals.events, 4);
    EXPECT_EQ(totals.players, 2);
    EXPECT_EQ(totals.sessions, 2);
    EXPECT_EQ(totals.dropped, 7);
}

TEST_P(EventStoreTest, ConcurrentOverlappingBatchesStoreEachEventOnce)
{
    // Eight senders, each posting batches that overlap the others' by half.
    constexpr int Senders = 8, Batches = 10, PerBatch = 20;
    std::vector<std::thread> senders;
    std::atomic<int64_t> stored{0};
    for (int sender = 0; sender < Senders; ++sender)
        senders.emplace_back(
            [&, sender]
            {
                for (int b = 0; b < Batches; ++b)
                {
                    std::vector<std::string> lines;
                    for (int i = 0; i < PerBatch; ++i)
                        lines.push_back(Event(static_cast<uint64_t>((sender * Batches + b) * PerBatch / 2 + i),
                                              static_cast<uint64_t>(sender)));
                    EventBatch batch;
                    std::string error;
                    StoreCounts counts;
                    if (!EventBatch::Parse(Batch(Sent, lines), Sent, batch, error) ||
                        !store_->Store(batch, counts, error))
                        ADD_FAILURE() << error;
                    stored += counts.stored;
                }
            });
    for (std::thread& sender : senders)
        sender.join();
    const int64_t distinct = (Senders * Batches + 1) * PerBatch / 2;
    StoreTotals totals;
    std::string error;
    ASSERT_TRUE(store_->Totals(totals, error)) << error;
    EXPECT_EQ(totals.events, distinct);
    EXPECT_EQ(stored.load(), distinct);
}

INSTANTIATE_TEST_SUITE_P(Stores, EventStoreTest, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
} // namespace
