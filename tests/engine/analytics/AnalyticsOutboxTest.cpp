// The outbox keeps every record until it is removed, across runs and across a kill at any of
// its steps (a record never taken twice, a line cut short dropped and counted), keeps at most
// its bound, and makes its folder again when it was removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/AnalyticsRecord.h"
#include "engine/base/DeviceStorageSetup.h"
#include "tests/engine/analytics/AnalyticsFolderTest.h"

namespace
{
using namespace Engine;
namespace fs = std::filesystem;

const AnalyticsEnvelope Envelope{std::string(32, 'b'), std::string(32, 'c'), "test"};

class AnalyticsOutboxTest : public AnalyticsTests::AnalyticsFolderTest
{
protected:
    // Record n as the game writes it; its id ends in n.
    static std::string Record(int n)
    {
        std::string line;
        char id[33];
        std::snprintf(id, sizeof id, "%032x", n);
        AnalyticsRecord::WriteEvent(line, id, Envelope, n, 1700000000000 + n, "pause",
                                    AnalyticsParameters{{"index", int32_t(n)}});
        return line;
    }
    static int NumberOf(const std::string& line)
    {
        return std::stoi(std::string(AnalyticsRecord::Id(line)), nullptr, 16);
    }
    // The numbers of the pending records, with -dropped for a count of dropped records.
    static std::vector<int> Pending(const AnalyticsOutbox& outbox)
    {
        std::vector<int> numbers;
        for (const std::string& line : outbox.Pending())
        {
            nlohmann::json record = nlohmann::json::parse(line);
            numbers.push_back(record.contains("dropped") ? -record["dropped"].get<int>() : NumberOf(line));
        }
        return numbers;
    }
    bool Open(AnalyticsOutbox& outbox, size_t bound = AnalyticsOutbox::DefaultBound)
    {
        std::string error;
        bool opened = outbox.Open(folder_.string(), Envelope, error, bound);
        EXPECT_TRUE(opened) << error;
        return opened;
    }
    void Take(AnalyticsOutbox& outbox)
    {
        std::string error;
        EXPECT_TRUE(outbox.Take(error)) << error;
    }
    void Write(const char* file, const std::string& content)
    {
        std::ofstream(folder_ / file, std::ios::binary) << content;
    }
};

TEST_F(AnalyticsOutboxTest, RecordsWaitUntilRemovedAndOutlastTheRun)
{
    {
        AnalyticsOutbox outbox;
        ASSERT_TRUE(Open(outbox));
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(outbox.Append(Record(n)));
        EXPECT_EQ(outbox.Appended(), 3u);
        Take(outbox);
        EXPECT_EQ(Pending(outbox), (std::vector<int>{1, 2, 3}));
        outbox.Remove(1);
        ASSERT_TRUE(outbox.Append(Record(4)));
    }
    AnalyticsOutbox outbox;
    ASSERT_TRUE(Open(outbox));
    EXPECT_EQ(Pending(outbox), (std::vector<int>{2, 3}));
    Take(outbox);
    EXPECT_EQ(Pending(outbox), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(fs::file_size(folder_ / AnalyticsOutbox::OutboxFile), 0u);
    EXPECT_FALSE(fs::exists(folder_ / AnalyticsOutbox::TakenFile));
}

TEST_F(AnalyticsOutboxTest, AKillAtAnyStepLosesNothingAndTakesNothingTwice)
{
    // Killed after the taken file was merged into the sending one, before it was removed; and
    // in the middle of an append, which left record 5 cut short.
    Write(AnalyticsOutbox::SendingFile, Record(1) + Record(2));
    Write(AnalyticsOutbox::TakenFile, Record(2) + Record(3));
    std::string cut = Record(5);
    Write(AnalyticsOutbox::OutboxFile, Record(4) + cut.substr(0, cut.size() / 2));
    AnalyticsOutbox outbox;
    ASSERT_TRUE(Open(outbox));
    ASSERT_TRUE(outbox.Append(Record(6)));
    Take(outbox); // the taken file
    EXPECT_EQ(Pending(outbox), (std::vector<int>{1, 2, 3}));
    Take(outbox); // the outbox: record 6 on a line of its own, the cut one counted as dropped
    EXPECT_EQ(Pending(outbox), (std::vector<int>{-1, 1, 2, 3, 4, 6}));
    EXPECT_EQ(outbox.Dropped(), 1);
}

TEST_F(AnalyticsOutboxTest, KeepsItsBoundAndCountsWhatItDropped)
{
    AnalyticsOutbox outbox;
    ASSERT_TRUE(Open(outbox, 5));
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(outbox.Append(Record(n)));
    Take(outbox);
    EXPECT_EQ(Pending(outbox), (std::vector<int>{-3, 4, 5, 6, 7, 8}));
    for (int n = 9; n <= 11; ++n)
        ASSERT_TRUE(outbox.Append(Record(n)));
    Take(outbox);
    // The earlier count went with the oldest records, and is added to the new one.
    EXPECT_EQ(Pending(outbox), (std::vector<int>{-6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(outbox.Dropped(), 6);
}

TEST_F(AnalyticsOutboxTest, ADataFolderRemovedWhileTheGameRunsIsMadeAgain)
{
    const std::string before = DeviceStorage::PersistentDataPath();
    DeviceStorageSetup::SetPersistentDataPath(folder_.string());
    AnalyticsOutbox outbox;
    ASSERT_TRUE(Open(outbox));
    ASSERT_TRUE(outbox.Append(Record(1)));
    fs::remove_all(folder_);
    ASSERT_TRUE(outbox.Append(Record(2)));
    Take(outbox);
    EXPECT_EQ(Pending(outbox), (std::vector<int>{1, 2}));
    EXPECT_TRUE(fs::exists(folder_ / AnalyticsOutbox::SendingFile));
    ASSERT_TRUE(outbox.Append(Record(3)));
    Take(outbox);
    EXPECT_EQ(Pending(outbox), (std::vector<int>{1, 2, 3}));
    DeviceStorageSetup::SetPersistentDataPath(before);
}
} // namespace
